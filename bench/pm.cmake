# Window-manager benchmarks on the headless display: a chart's one-pixel scroll with its new
# bar, and a full repaint of 120 bars.
tav_add_bench(pm_bench SOURCE pm/chart_paint_bench.cpp LIBS os2pm_core os2internal)

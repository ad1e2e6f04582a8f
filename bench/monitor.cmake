# A chart's sample from the feeder's post to the presented pixels, on the headless display.
tav_add_bench(monitor_bench SOURCE monitor/chart_sample_bench.cpp COUNTING
              LIBS tav_monitor os2internal)

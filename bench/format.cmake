# The read-outs' formatters.
tav_add_bench(format_bench SOURCE format/format_bench.cpp LIBS tav_chart_model)

# The sockets module's reading of the host's network tables, each request's share of a period.
tav_add_bench(so32_bench SOURCE so32/table_bench.cpp COUNTING LIBS so32stats)

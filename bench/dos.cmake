# The control program's benchmarks: the translation of a name asked for every period.
tav_add_bench(dos_bench SOURCE dos/name_bench.cpp COUNTING LIBS os2dos)

# The X11 display's present of a chart's sample, on a private Xvfb.
tav_add_bench(display_bench SOURCE display/x11_present_bench.cpp COUNTING
              LIBS os2display os2internal)

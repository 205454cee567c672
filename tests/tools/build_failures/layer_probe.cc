// Built by tests with one layer's include root: a header of a higher layer, or of the layer
// beside, must not be found there however the include is spelled; a header of the layer itself
// must (the tests' control).
#include KORVEX_PROBE_HEADER

// Must not compile: the engine does not see the plot frame.
#include "plot/repere.h"

// Must not compile: the paving vocabulary sees no engine.
#include "estimation/paver.h"

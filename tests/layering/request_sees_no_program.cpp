// Must not compile: the request and the engines see no program.
#include "cli/press.h"

#pragma once

// The interval kernel's chief header: the value type and its arithmetic.
#include "interval/interval_value.h"  // IWYU pragma: export
#include "interval/arithmetic.h"      // IWYU pragma: export

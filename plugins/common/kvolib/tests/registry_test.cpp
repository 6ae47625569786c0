#include "kvotest.h"

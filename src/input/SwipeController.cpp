#include "input/SwipeController.h"

#include "input/GestureController.h"

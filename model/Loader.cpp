#include "model/Loader.h"

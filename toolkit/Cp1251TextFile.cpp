#include "toolkit/Cp1251TextFile.h"

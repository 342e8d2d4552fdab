#include <gtest/gtest.h>

#include "toolkit/Cp1251TextFile.h"

#include "settings/settings_io.h"
#include <gtest/gtest.h>

#pragma once

#include "os2def.h"

// The whole OS/2-style API of the layer. Programs include this one header.
#pragma once

#include "os2def.h"
#include "os2dos.h"
#include "os2prf.h"
#include "os2pm.h"
#include "os2gpi.h"
#include "os2dlg.h"
#include "os2help.h"
#include "os2wps.h"

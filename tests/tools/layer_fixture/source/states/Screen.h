#pragma once
#include "source/backend/Record.h"
#include "../backend/Record.h"

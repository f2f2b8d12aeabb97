#pragma once
#include "source/backend/Record.h"

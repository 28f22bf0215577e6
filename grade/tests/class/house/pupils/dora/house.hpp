#pragma once

#include "zib/zib.hpp"

void drawHouse(zib::Zib& pen);

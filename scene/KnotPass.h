// The knot's part of every frame: its tube with edges and ring markers, or its path line.
#pragma once

void drawKnotPass();

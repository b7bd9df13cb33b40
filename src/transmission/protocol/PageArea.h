#pragma once

// The area of the program page list.
struct PageArea final
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int colour = 0;
};

#pragma once

// One page of a program's page list: the program, how it enters, its step and its stay.
struct PageRecord final
{
    int programId = 0;
    int entryMode = 0;
    int step = 0;
    int stay = 0;
};

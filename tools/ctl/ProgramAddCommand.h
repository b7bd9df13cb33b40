#pragma once

class CommandLine;

// "program add --name N (--display D... | --group G | --all) (--document FILE | --image FILE)":
// saves a new program exactly as the program editor saves it, linked to the given displays.
class ProgramAddCommand final
{
public:
    static int run(const CommandLine &line);
};

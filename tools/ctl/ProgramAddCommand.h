#pragma once

class CommandLine;

// "program add --name N (--display D... | --group G | --all) (--document FILE | --image FILE |
// --text TEXT [--size PT] [--colour red|green|yellow] [--align left|center|right])": saves a new
// program exactly as the program editor saves it, linked to the given displays. Text is laid out as
// the editor lays out typed text and refused when it does not fit the page.
class ProgramAddCommand final
{
public:
    static int run(const CommandLine &line);
};

#pragma once

#include <QList>
#include <QString>

// The values of one opening of the program editor: which program it edits and what it knew of it
// when it was opened or last saved.
struct ProgramEditSession final
{
    bool newProgram = true;
    int programId = 0;
    int programNumber = 0; // PI_Single
    int playPosition = 0;  // PI_LineSpace of a new program
    int width = 0;
    int height = 0;
    QString currentName; // default of the save-as prompt
    QString loadedName;  // the name the duplicate check compares with
    QList<int> linkedDisplays;
    bool modified = false;
};

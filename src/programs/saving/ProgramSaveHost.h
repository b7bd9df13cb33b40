#pragma once

#include "programs/saving/SaveTargetNode.h"
#include "programs/saving/ProgramRow.h"

#include <QList>
#include <QString>

class ProgramFilePaths;
class QTextDocument;

// What the program saves need from the editor window around them.
class ProgramSaveHost
{
public:
    virtual ~ProgramSaveHost() = default;

    virtual QString nameText() const = 0;
    virtual void setNameText(const QString &name) = 0;
    virtual void focusName() = 0;
    // Entry effect, speed, stay time, play period texts and send flag as the controls show them.
    virtual ProgramRow playAttributes() const = 0;

    // Save commands locked, hourglass, progress bar shown; endSave undoes all three.
    virtual void beginSave(int progressMaximum) = 0;
    // Moves the progress bar and lets the window process pending messages, but no input.
    virtual void setProgress(int position) = 0;
    virtual void endSave() = 0;

    // The document being edited.
    virtual const QTextDocument &document() const = 0;
    // Writes the page image file of files from the document; reports its own failure.
    virtual void renderPageImage(const ProgramFilePaths &files) = 0;
    // The tree's nodes in tree order; visiting them marks a highlighted display as checked.
    virtual QList<SaveTargetNode> displayTreeNodes() = 0;
    virtual int displayTreeNodeCount() = 0;
};

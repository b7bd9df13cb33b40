#pragma once

#include "documents/DocumentOpener.h"

#include <QStringList>

// Records what would be opened instead of starting a program; installed for its lifetime.
class RecordingDocumentOpener final
{
public:
    RecordingDocumentOpener(bool succeed = true);
    ~RecordingDocumentOpener();

    QStringList opened() const;

private:
    class Recorder;
    Recorder *m_recorder;
    std::unique_ptr<DocumentOpener> m_previous;
};

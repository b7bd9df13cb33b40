/*
 * Installs a Recorder as the DocumentOpener while a RecordingDocumentOpener lives, and reinstalls
 * the previous opener in its destructor. The Recorder logs every path and returns the configured
 * result.
 */
#include "RecordingDocumentOpener.h"

class RecordingDocumentOpener::Recorder final : public DocumentOpener
{
public:
    explicit Recorder(bool succeed)
        : m_succeed(succeed)
    {
    }
    bool open(const QString &path) override
    {
        opened << path;
        return m_succeed;
    }
    QStringList opened;

private:
    bool m_succeed;
};

RecordingDocumentOpener::RecordingDocumentOpener(bool succeed)
{
    auto recorder = std::make_unique<Recorder>(succeed);
    // Keeps a raw pointer before install takes ownership. It is valid until the destructor swaps
    // the Recorder out.
    m_recorder = recorder.get();
    m_previous = DocumentOpener::install(std::move(recorder));
}

RecordingDocumentOpener::~RecordingDocumentOpener()
{
    DocumentOpener::install(std::move(m_previous));
}

QStringList RecordingDocumentOpener::opened() const
{
    return m_recorder->opened;
}

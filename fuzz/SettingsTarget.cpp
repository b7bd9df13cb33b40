// The settings file and its cipher: any file either fills the settings or stops the start with a
// message; a value written into any file reads back; and the stored password of any file's first
// line survives encryption and decryption.
#include "FuzzCheck.h"
#include "ScratchFolder.h"

#include "common/AnsiText.h"
#include "common/AppError.h"
#include "common/IniFile.h"
#include "common/Settings.h"
#include "common/SettingsCipher.h"

#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>

namespace {

// The settings file lives in the working folder; the scratch folder is the working folder only
// while an input runs, so that libFuzzer's own relative paths keep their meaning.
class InScratchFolder final
{
public:
    InScratchFolder()
        : m_previous(QDir::currentPath())
    {
        QDir::setCurrent(ScratchFolder::path());
    }
    ~InScratchFolder() { QDir::setCurrent(m_previous); }

private:
    QString m_previous;
};

const QString kKeyText = QStringLiteral("Qx7mPw3Zk8");

void store(const uint8_t *data, size_t size)
{
    QFile file(Settings::filePath());
    fuzzRequire(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "the settings file can be written");
    file.write(reinterpret_cast<const char *>(data), qint64(size));
}

void checkReadSettings()
{
    const SettingsValues before = Settings::instance().values();
    try {
        Settings::instance().readSettings();
    } catch (const AppError &error) {
        fuzzRequire(!error.message().isEmpty(), "a refused settings file is named in a message");
        const SettingsValues after = Settings::instance().values();
        fuzzRequire(after.serverIp == before.serverIp && after.serverPort == before.serverPort
                        && after.password == before.password && after.sendWaitMs == before.sendWaitMs,
                    "a refused file changes no value");
    }
}

// The settings dialogs write into whatever file is there.
void checkWriteBack()
{
    const QString file = Settings::filePath();
    const QString value = QStringLiteral("10.1.2.3");
    fuzzRequire(IniFile::writeValue(file, Settings::kSection, QStringLiteral("ServerIP"), value) == 0,
                "a value can be written into the file");
    fuzzRequire(IniFile::readValue(file, Settings::kSection, QStringLiteral("ServerIP"), QString()) == value,
                "the written value reads back");
}

void checkCipher(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString password = QString::fromUtf8(bytes).section(QLatin1Char('\n'), 0, 0);
    // Only what the code page can hold is a password the dialog can store.
    if (AnsiText::fromGbk(AnsiText::toGbk(password)) != password)
        return;
    const QString stored = SettingsCipher::encrypt(password, kKeyText);
    fuzzRequire(SettingsCipher::decrypt(stored, kKeyText) == password, "a stored password decrypts to itself");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const InScratchFolder inFolder;
    store(data, size);
    checkReadSettings();
    checkWriteBack();
    checkCipher(data, size);
    return 0;
}

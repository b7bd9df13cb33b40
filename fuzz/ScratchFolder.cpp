#include "ScratchFolder.h"

#include <QTemporaryDir>

namespace ScratchFolder {

QString path()
{
    static const QTemporaryDir folder;
    return folder.path();
}

} // namespace ScratchFolder

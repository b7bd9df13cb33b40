#include "app/FolderTree.h"

#include <QDir>

// Symbolic links are removed as links: what they point to outside the tree is never touched.
void RemoveFolderTree(const QString &path)
{
    QDir(path).removeRecursively();
}

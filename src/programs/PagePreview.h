#pragma once

#include <QImage>

// The stored page image of a program as the previews show it: the last saved <n>.bmp, read with
// the fixed page palette.
class PagePreview final
{
public:
    // A null image for a program never saved (id 0) or whose page image is not in Temp.
    static QImage ShowPreview(int programId);
};

#pragma once

#include <QIcon>
#include <QImage>

// The console's own icon set, drawn for it as SVG: displays, groups, programs, power, sending,
// refreshing, login and exit, with the add, edit and delete badges laid over a display or a program.
// Every icon carries a disabled picture of its own, grey and faded, so that a disabled command shows.
class AppIcons final
{
public:
    enum class Name {
        Login,
        DisplayAdd,
        DisplayEdit,
        DisplayDelete,
        Group,
        ProgramAdd,
        ProgramEdit,
        ProgramDelete,
        PowerOn,
        PowerOff,
        Send,
        Refresh,
        Exit,
        DisplayOnline,
        DisplayOffline,
    };

    static const QIcon &icon(Name name);
    // The picture at size x size pixels as drawn, before any mode is applied.
    static QImage render(Name name, int size);
    // The disabled form of a picture: every pixel grey, at a third of its opacity.
    static QImage disabled(const QImage &image);
};

#pragma once

#include <QList>

class EditorCanvas;
class LedPreviewView;
class LedTextEdit;
class QAction;
class QActionGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QSpinBox;
class QStatusBar;
class QTabWidget;
class QTimeEdit;
class QToolBar;
class QWidget;

// The controls of the program editor's window that its parts work with. EditorLayout makes them;
// each carries its name as its object name, and every command is an action found by that name.
struct EditorControls final
{
    QToolBar *toolBar = nullptr;
    QMenu *fileMenu = nullptr;
    QMenu *editMenu = nullptr;
    QMenu *tableMenu = nullptr;

    QAction *TBtSave = nullptr;
    QAction *TBtExit = nullptr;
    QAction *TBtBold = nullptr;
    QAction *TBtItalic = nullptr;
    QAction *TBtUnderline = nullptr;
    QActionGroup *alignments = nullptr;
    QComboBox *cmbFont = nullptr;
    QComboBox *cmbFontSize = nullptr;

    QAction *mu_undo = nullptr;
    QAction *mu_redo = nullptr;
    QAction *mu_cut = nullptr;
    QAction *mu_copy = nullptr;
    QAction *mu_paste = nullptr;
    QAction *mu_delete = nullptr;
    // The table items that need a cell selection, and the merge item.
    QList<QAction *> cellItems;
    QAction *mu_merge = nullptr;

    QLineEdit *edt_name = nullptr;
    QComboBox *CboModel1 = nullptr;
    QComboBox *CboMove1 = nullptr;
    QSpinBox *EdtTime1 = nullptr;
    QCheckBox *chk_send = nullptr;
    QDateEdit *dtStartDate = nullptr;
    QTimeEdit *dtStartTime = nullptr;
    QDateEdit *dtEndDate = nullptr;
    QTimeEdit *dtEndTime = nullptr;
    QLineEdit *edt_leftmar = nullptr;

    QTabWidget *pgc_program = nullptr;
    LedTextEdit *REdit = nullptr;
    EditorCanvas *canvas = nullptr;
    QLabel *img_led = nullptr;
    QLabel *img_temp = nullptr;
    // The page "点阵预览": the screen as the display lights it, its zoom and why its page is dark.
    QWidget *tst_ledpreview = nullptr;
    LedPreviewView *img_ledscreen = nullptr;
    QSpinBox *spn_ledzoom = nullptr;
    QLabel *lbl_ledfailure = nullptr;
    QStatusBar *st_info = nullptr;
    QLabel *panel3 = nullptr;
};

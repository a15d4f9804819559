// The notes list window's controls, menu and layout as designed.
#include "browser/DateFilter.h"
#include "browser/FormNotesList.h"
#include "browser/NotesListModel.h"
#include "browser/NotesTree.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>

namespace {

// The client area the positions below were designed in; controls anchored right or bottom keep
// their distance from that edge.
constexpr QSize DesignClient(797, 699);
// Spans the whole design client; the strip below 662 holds the Close button.
constexpr QRect GroupBoxMainPlace(0, 0, 797, 662);
// Measured as Anchored measures it, this keeps 11 from the group box's right edge (797 − 786) and
// 9 from its bottom (662 − 653).
constexpr QRect TreePlace(8, 47, 779, 607);
// Keeps 9 from the client's right (797 − 788) and bottom (699 − 690).
constexpr QRect ButtonClosePlace(717, 668, 72, 23);
constexpr int FontPointSize = 8;

// The bold font is the window's only; controls given the plain one by Place show it, while a
// widget that only inherits, such as the group box's title, stays bold.
QFont ControlFont(bool bold)
{
    QFont font(QStringLiteral("Tahoma"), FontPointSize);
    font.setBold(bold);
    return font;
}

// Returns the control with its own type, so a new control can be created, placed and stored in one
// expression.
template <typename Control> Control *Place(Control *control, const QString &name, const QRect &place)
{
    control->setObjectName(name);
    control->setFont(ControlFont(false));
    control->setGeometry(place);
    return control;
}

QPushButton *MakeButton(QWidget *parent, const QString &name, const QString &caption, const QRect &place)
{
    return Place(new QPushButton(caption, parent), name, place);
}

QLabel *MakeLabel(QWidget *parent, const QString &name, const QString &caption, const QPoint &place)
{
    auto *label = new QLabel(caption, parent);
    label->setTextFormat(Qt::PlainText);
    Place(label, name, QRect(place, label->sizeHint()));
    return label;
}

// Keeps the control's distance to the right and bottom edges of the design.
QRect Anchored(const QRect &design, const QSize &designParent, const QSize &parent, bool stretch)
{
    const int right = designParent.width() - design.right();
    const int bottom = designParent.height() - design.bottom();
    // A stretched control keeps its top-left and moves only its bottom-right corner: the group box
    // in a 1000 by 800 client runs to (999, 762), 1000 by 763.
    if (stretch)
        return QRect(design.topLeft(), QPoint(parent.width() - right, parent.height() - bottom));
    return QRect(
        QPoint(parent.width() - right - design.width() + 1, parent.height() - bottom - design.height() + 1),
        design.size());
}

} // namespace

void TFormNotesList::CreateControls()
{
    setFont(ControlFont(true));
    m_client = new QWidget(this);
    setCentralWidget(m_client);

    m_groupBoxMain = new QGroupBox(QStringLiteral(" Notes List:  "), m_client);
    m_groupBoxMain->setObjectName(QStringLiteral("GroupBoxMain"));
    m_groupBoxMain->setGeometry(GroupBoxMainPlace);

    m_buttonDelete = MakeButton(m_groupBoxMain, QStringLiteral("ButtonDelete"), QStringLiteral("Delete"),
                                QRect(12, 18, 72, 23));
    // Its hint is not shown as a tooltip, but screen readers may say it.
    m_buttonDelete->setAccessibleDescription(QStringLiteral("Delete selected note"));
    m_button1 = MakeButton(m_groupBoxMain, QStringLiteral("Button1"), QStringLiteral("Copy to clipboard"),
                           QRect(90, 18, 119, 23));
    m_button1->setToolTip(QStringLiteral("Copy to clipboard"));
    m_buttonEdit = MakeButton(m_groupBoxMain, QStringLiteral("ButtonEdit"), QStringLiteral("Edit"),
                              QRect(215, 18, 72, 23));
    m_buttonEdit->setToolTip(QStringLiteral("Edit this note"));
    m_label1 =
        MakeLabel(m_groupBoxMain, QStringLiteral("Label1"), QStringLiteral("Search:"), QPoint(312, 24));
    m_editSearch =
        Place(new QLineEdit(m_groupBoxMain), QStringLiteral("EditSearch"), QRect(355, 20, 134, 21));
    // Key releases in the search field reach eventFilter, which searches once the text is longer
    // than the matcher's minimum.
    m_editSearch->installEventFilter(this);
    m_button2 =
        MakeButton(m_groupBoxMain, QStringLiteral("Button2"), QStringLiteral("X"), QRect(490, 19, 20, 22));
    // "X" says nothing when read out: the button lists the notes by date alone again.
    m_button2->setAccessibleName(QStringLiteral("Reset search"));
    m_label2 = MakeLabel(m_groupBoxMain, QStringLiteral("Label2"), QStringLiteral("Show notes from:"),
                         QPoint(528, 24));
    m_comboBoxByDate =
        Place(new QComboBox(m_groupBoxMain), QStringLiteral("ComboBoxByDate"), QRect(619, 20, 168, 21));
    m_comboBoxByDate->addItems(DateFilterEntryTexts());
    // The view at start, until LoadSettings sets the stored one.
    m_comboBoxByDate->setCurrentIndex(ThisWeek);
    // The labels before the fields name them for screen readers.
    m_label1->setBuddy(m_editSearch);
    m_label2->setBuddy(m_comboBoxByDate);

    m_rows = new NotesListModel(this);
    m_tree = Place(new TNotesTree(m_groupBoxMain), QStringLiteral("VirtualStringTree1"), TreePlace);
    m_tree->setFont(ControlFont(false));
    m_tree->SetNotesModel(m_rows);
    m_tree->setAccessibleName(QStringLiteral("Notes List"));

    m_buttonClose =
        MakeButton(m_client, QStringLiteral("ButtonClose"), QStringLiteral("Close"), ButtonClosePlace);

    connect(m_button2, &QPushButton::clicked, this, &TFormNotesList::Button2Click);
    // activated fires only on the user's choice, so LoadSettings setting the index neither opens
    // the range dialog nor starts a scan.
    connect(m_comboBoxByDate, &QComboBox::activated, this, &TFormNotesList::ComboBoxByDateChange);
    connect(m_buttonDelete, &QPushButton::clicked, this, &TFormNotesList::ButtonDeleteClick);
    connect(m_button1, &QPushButton::clicked, this, &TFormNotesList::ButtonCopyClick);
    connect(m_buttonEdit, &QPushButton::clicked, this, &TFormNotesList::ButtonEditClick);
    // The handler acts on the first selected row, as the Edit button does.
    connect(m_tree, &QAbstractItemView::doubleClicked, this, &TFormNotesList::ButtonEditClick);
    connect(m_buttonClose, &QPushButton::clicked, this, &TFormNotesList::ButtonCloseClick);
}

void TFormNotesList::CreateMainMenu()
{
    // The form's font is bold; the menus, as the controls, are not.
    menuBar()->setFont(ControlFont(false));
    QMenu *file = menuBar()->addMenu(QStringLiteral("File"));
    QAction *settings = file->addAction(QStringLiteral("Settings..."));
    settings->setObjectName(QStringLiteral("Settings1"));
    connect(settings, &QAction::triggered, this, &TFormNotesList::Settings1Click);
    file->addSeparator();
    QAction *exit = file->addAction(QStringLiteral("Exit"));
    exit->setObjectName(QStringLiteral("Exit1"));
    connect(exit, &QAction::triggered, this, &TFormNotesList::Exit1Click);

    QMenu *help = menuBar()->addMenu(QStringLiteral("Help"));
    QAction *homepage = help->addAction(QStringLiteral("Pindra Homepage..."));
    homepage->setObjectName(QStringLiteral("PindraHomepage1"));
    connect(homepage, &QAction::triggered, this, &TFormNotesList::PindraHomepage1Click);
}

void TFormNotesList::LayOutControls()
{
    const QSize client = m_client->size();
    // The tree is anchored to the group box's new size, so the group box has to be laid out first.
    m_groupBoxMain->setGeometry(Anchored(GroupBoxMainPlace, DesignClient, client, true));
    m_tree->setGeometry(Anchored(TreePlace, GroupBoxMainPlace.size(), m_groupBoxMain->size(), true));
    m_buttonClose->setGeometry(Anchored(ButtonClosePlace, DesignClient, client, false));
}

// The main menu and the two popup menus: captions, ticks and enabled states at start.
#include "form1.h"

#include "data/widgets/samplegrid.h"

#include <QActionGroup>
#include <QMenuBar>
#include <QStatusBar>

// Creates the main menu and the two popup menus with their starting ticks and enabled states. The
// item pointers set here are read directly by the rest of the form, so both build methods must run
// before connectFileOps, connectChartMenus and connectMapControls. File and help entries are
// connected here, while the view, chart and map entries are connected by those methods. View
// entries share one exclusive group, and its tick decides which layout FormResize applies.
void TForm1::buildMenus()
{
    QMenuBar *bar = menuBar();
    N1 = bar->addMenu(QStringLiteral("Файл"));
    N11 = N1->addAction(QStringLiteral("Прием данных"));
    N12 = N1->addAction(QStringLiteral("Открыть"));
    N13 = N1->addMenu(QStringLiteral("Сохранить в файл..."));
    // Nothing can be saved until the table holds samples; StringGrid1DblClick switches this on
    // once a download request is out.
    N13->setEnabled(false);
    N131 = N13->addAction(QStringLiteral("Все данные"));
    N132 = N13->addAction(QStringLiteral("Данные с графика"));
    N15 = N1->addAction(QStringLiteral("Отчёт (PDF)..."));
    // Set by hand because N13 was disabled before the connection below exists, so that change does
    // not reach this item.
    N15->setEnabled(false);
    // The report needs what saving needs, samples in the table: it follows that item.
    connect(N13->menuAction(), &QAction::changed, this, [this] { N15->setEnabled(N13->isEnabled()); });
    N1->addSeparator();
    N14 = N1->addAction(QStringLiteral("Выход"));

    N2 = bar->addMenu(QStringLiteral("Вид"));
    viewGroup = new QActionGroup(this);
    // Choosing an entry unticks the former one, and choosing the ticked entry again leaves it
    // ticked. FormResize counts on this: its last branch takes whatever view is left after the
    // tests before it.
    viewGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    // Adds an entry to the menu and to the group in one step, so the calls below also fix the
    // order in the menu.
    auto view = [&](const char16_t *caption) {
        QAction *a = N2->addAction(QString::fromUtf16(caption));
        a->setCheckable(true);
        viewGroup->addAction(a);
        return a;
    };
    N21 = view(u"Линйеный график");
    N22 = view(u"Круговая диаграмма");
    N23 = view(u"Контурная диаграмма 3х12");
    N24 = view(u"Контурная диаграмма 6х12");
    N25 = view(u"3D-поверхность 3х12");
    N26 = view(u"3D-поверхность 6х12");
    N27 = view(u"Контурная диаграмма (произв.)");
    N28 = view(u"3D-поверхность (произв.)");
    // setChecked emits toggled but not triggered, so no view handler runs while the menus are
    // being built.
    N21->setChecked(true);

    N3 = bar->addMenu(QStringLiteral("Линейный"));
    N31 = N3->addAction(QStringLiteral("Отображать точки"));
    N31->setCheckable(true);
    // N31Click flips from this tick, so the points must be visible at the start; with a mismatch
    // the first click would seem to do nothing.
    N31->setChecked(true);
    N32 = N3->addAction(QStringLiteral("Среднее значение"));
    N32->setCheckable(true);
    N35 = N3->addAction(QStringLiteral("Просмотр по записям"));
    // Its toggled signal also enables the PgUp and PgDn shortcuts made in connectChartMenus.
    N35->setCheckable(true);

    N3D2 = bar->addMenu(QStringLiteral("3D"));
    N3D1 = N3D2->addAction(QString());
    N3D1->setCheckable(true);
    G1 = N3D2->addAction(QStringLiteral("Прозрачность"));
    G1->setCheckable(true);
    N8 = N3D2->addAction(QStringLiteral("Плавный переход"));
    N8->setCheckable(true);
    N34 = N3D2->addAction(QStringLiteral("Транспонировать сетку"));
    // Like the other entries of this menu, it keeps the tick Qt sets; the handler only applies it.
    // The toggling entries of the "Линейный" menu work the other way round.
    N34->setCheckable(true);

    N7 = bar->addMenu(QStringLiteral("Обработка"));
    N33 = N7->addAction(QStringLiteral("Удалить тренд"));
    // The tick is read when the line chart or a map is filled, so both follow the same setting.
    N33->setCheckable(true);

    N4 = bar->addMenu(QStringLiteral("Справка"));
    N41 = N4->addAction(QStringLiteral("Руководство ПО КВ-37м связь"));
    N42 = N4->addAction(QStringLiteral("Рукводство по эксплуатации индикатора КВ-37м"));
    N43 = N4->addAction(QStringLiteral("Руководство по эксплуатации сканера КВ-52"));
    N44 = N4->addAction(QStringLiteral("О программе"));

    // Designer names as object names, so tools and tests can find items by name.
    const std::pair<QObject *, const char *> names[] = {
        {N1, "N1"},     {N11, "N11"}, {N12, "N12"}, {N13, "N13"}, {N131, "N131"}, {N132, "N132"}, {N14, "N14"},
        {N15, "N15"},
        {N2, "N2"},     {N21, "N21"}, {N22, "N22"}, {N23, "N23"}, {N24, "N24"},   {N25, "N25"},   {N26, "N26"},
        {N27, "N27"},   {N28, "N28"}, {N3, "N3"},   {N31, "N31"}, {N32, "N32"},   {N35, "N35"},   {N3D2, "N3D2"},
        {N3D1, "N3D1"}, {G1, "G1"},   {N8, "N8"},   {N34, "N34"}, {N7, "N7"},     {N33, "N33"},   {N4, "N4"},
        {N41, "N41"},   {N42, "N42"}, {N43, "N43"}, {N44, "N44"}};
    // The array copies the pointers, so it must be built after every item in it has been created;
    // a null entry would crash here. A new menu item needs its own entry to be found by name.
    for (const auto &[obj, name] : names)
        obj->setObjectName(QString::fromLatin1(name));

    // triggered carries a checked flag; Qt lets a slot take fewer arguments, so the handlers do
    // without it.
    connect(N12, &QAction::triggered, this, &TForm1::N12Click);
    connect(N131, &QAction::triggered, this, &TForm1::N131Click);
    connect(N132, &QAction::triggered, this, &TForm1::N132Click);
    connect(N14, &QAction::triggered, this, &TForm1::N14Click);
    connect(N15, &QAction::triggered, this, &TForm1::N15Click);
    connect(N41, &QAction::triggered, this, &TForm1::N41Click);
    connect(N42, &QAction::triggered, this, &TForm1::N42Click);
    connect(N43, &QAction::triggered, this, &TForm1::N43Click);
    connect(N44, &QAction::triggered, this, &TForm1::N44Click);
}

void TForm1::buildPopupMenus()
{
    // Offered while samples are shown. The form is the parent and deletes the menu with itself.
    PopupMenu1 = new QMenu(this);
    N5 = PopupMenu1->addMenu(QStringLiteral("Растянуть на графике"));
    MenuItem11 = N5->addAction(QStringLiteral("Выбранные отсчеты"));
    MenuItem12 = N5->addAction(QStringLiteral("Отобразить всё"));
    N6 = PopupMenu1->addMenu(QStringLiteral("Выделить на графике"));
    MenuItem13 = N6->addAction(QStringLiteral("Выбранные отсчеты"));
    MenuItem14 = N6->addAction(QStringLiteral("Снять выделение"));
    MenuItem15 = N6->addAction(QStringLiteral("Снять выделение со всех"));
    MenuItem16 = PopupMenu1->addAction(QStringLiteral("Вставить разделитель"));
    MenuItem17 = PopupMenu1->addAction(QStringLiteral("Удалить отсчеты"));

    // Offered while the file list is shown. The Delete key handler in connectFileOps compares the
    // grid's menu with this pointer, so the choice of menu also decides whether that key may erase
    // a file.
    PopupMenu2 = new QMenu(this);
    MenuItem21 = PopupMenu2->addAction(QStringLiteral("Загрузить файл"));
    MenuItem22 = PopupMenu2->addAction(QStringLiteral("Удалить файл"));
    MenuItem23 = PopupMenu2->addAction(QStringLiteral("Удалить всё"));
    // The grid starts with the file list's menu and must already exist here. StringGrid1DblClick
    // swaps the menus when a download starts and when the list comes back.
    StringGrid1->setPopupMenu(PopupMenu2);
}

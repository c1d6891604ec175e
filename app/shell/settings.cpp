// The settings file: read once at start and applied to the controls, collected from the
// controls and written once when the main window closes.
#include "settings.h"

#include "charts/widgets/colorpanel.h"
#include "charts/widgets/mapchart.h"
#include "charts/widgets/spinbar.h"
#include "data/appsettings.h"
#include "platform/inifile.h"
#include "form1.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {

const QString kFileName = QStringLiteral("Config.ini");

QColor toQColor(kv::WinColor c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

kv::WinColor toWinColor(const QColor &c)
{
    return kv::WinColor(c.red()) | kv::WinColor(c.green()) << 8 | kv::WinColor(c.blue()) << 16;
}

} // namespace

SettingsFiles locateSettings(const QString &programDir, const QString &userConfigDir, bool programDirWritable)
{
    const QString beside = programDir + kFileName;
    if (programDirWritable)
        return {beside, QString()};
    return {userConfigDir + kFileName, beside};
}

bool canWriteIn(const QString &dir)
{
    QTemporaryFile probe(dir + QStringLiteral("/.kv37m-write-test-XXXXXX"));
    return probe.open();
}

QString userSettingsDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/kv37m/");
}

void TForm1::LoadSettings()
{
    // 1. A missing file reads as all defaults; an unreadable one too.
    kv::IniFile ini;
    const QString from = QFileInfo::exists(settingsFile) || settingsSeed.isEmpty() ? settingsFile : settingsSeed;
    if (!from.isEmpty())
        ini.load(from);
    const kv::AppSettings s = kv::readSettings(ini, QDir::toNativeSeparators(dataDir()));

    // 2-6. Swatches, applied as a colour picked on them.
    applyGraphColor(toQColor(s.graphColor));
    applyMeanColor(toQColor(s.meanColor));
    applySurfaceColour(Chart3->Panel6, toQColor(s.highColor));
    applySurfaceColour(Chart3->Panel15, toQColor(s.midColor));
    applySurfaceColour(Chart3->Panel5, toQColor(s.lowColor));

    // 7. Grid size and steps; values outside a bar's range are clamped to it.
    const kv::GridBarPositions bars = kv::gridBarPositions(s);
    Chart3->ScrollBar6->setValue(bars.scrollBar6);
    Chart3->ScrollBar5->setValue(bars.scrollBar5);
    Chart3->ScrollBar8->setValue(bars.scrollBar8);
    Chart3->ScrollBar9->setValue(bars.scrollBar9);

    // 8. Menu options: each command runs as if the user had chosen it.
    if (!s.points)
        N31->trigger();
    const std::pair<bool, QAction *> options[] = {{s.mean, N32},        {s.approximate, N33}, {s.transpose, N34},
                                                  {s.pages, N35},       {s.grid3D, N3D1},     {s.smooth3D, N8},
                                                  {s.transparent3D, G1}};
    for (const auto &[on, item] : options)
        if (on)
            item->trigger();

    // 9. Data directory of both file dialogs.
    openDialogDir = saveDialogDir = QDir::fromNativeSeparators(s.dataDir);

    // 10. Window state.
    if (s.full)
        setMaximised(true);

    // 11-12. The view mode last, as if chosen from the View menu.
    QAction *views[] = {N21, N22, N23, N24, N25, N26, N27, N28};
    if (s.page >= 1 && s.page <= 8)
        views[s.page - 1]->trigger();
}

void TForm1::SaveSettings()
{
    if (settingsFile.isEmpty())
        return;
    kv::AppSettings s;
    s.graphColor = toWinColor(static_cast<ColorPanel *>(Panel8)->color());
    s.meanColor = toWinColor(static_cast<ColorPanel *>(Panel9)->color());
    s.highColor = toWinColor(Chart3->Panel6->colour());
    s.midColor = toWinColor(Chart3->Panel15->colour());
    s.lowColor = toWinColor(Chart3->Panel5->colour());
    const QAction *views[] = {N21, N22, N23, N24, N25, N26, N27, N28};
    s.page = 0;
    for (int i = 0; i < 8 && s.page == 0; ++i)
        if (views[i]->isChecked())
            s.page = i + 1;
    kv::setFromGridBars(s, {Chart3->ScrollBar6->value(), Chart3->ScrollBar5->value(), Chart3->ScrollBar8->value(),
                            Chart3->ScrollBar9->value()});
    s.points = N31->isChecked();
    s.mean = N32->isChecked();
    s.approximate = N33->isChecked();
    s.transpose = N34->isChecked();
    s.pages = N35->isChecked();
    s.grid3D = N3D1->isChecked();
    s.smooth3D = N8->isChecked();
    s.transparent3D = G1->isChecked();
    s.full = isMaximized();
    s.dataDir = QDir::toNativeSeparators(openDialogDir);

    // Start from the file as it is now, so that what others wrote into it stays.
    kv::IniFile ini;
    QString error;
    const QString from = QFileInfo::exists(settingsFile) || settingsSeed.isEmpty() ? settingsFile : settingsSeed;
    bool ok = ini.load(from, &error);
    if (ok) {
        kv::writeSettings(ini, s); // a data directory windows-1251 cannot hold keeps its old value
        QDir().mkpath(QFileInfo(settingsFile).absolutePath());
        ok = ini.save(settingsFile, &error);
    }
    if (!ok)
        showError(
            QStringLiteral("Настройки не сохранены в файл %1: %2").arg(QDir::toNativeSeparators(settingsFile), error));
}

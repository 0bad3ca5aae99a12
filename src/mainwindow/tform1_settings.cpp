// Loading the settings file into both windows and gathering it back.

#include "mainwindow/tform1.h"

#include "base/number_text.h"
#include "explorer/tfosis.h"
#include "settings/settings.h"
#include "widgets/tscswitchtoggle.h"

#include <QPushButton>
#include <QSlider>

namespace veltrax {

QString TForm1::settingsPath() const {
    return QString::fromStdString(settingsFilePath(LogDir.toStdString()));
}

void TForm1::LoadSettings() {
    IniFile file(settingsPath().toStdString());
    file.load();
    const SettingsValues v = readSettings(file, LogDir.toStdString(), systemDecimalSeparator());

    Frequency = 1030000000;
    ShowFrequency(Frequency);
    GainDb = v.gainDb;
    // Only the states: START applies them.
    butuneragc->setChecked(v.tunerAgc);
    burtlagc->setChecked(v.rtlAgc);
    tbthr->setValue(v.threshold); // held to 10..200; its handler runs on a change
    SampleRate = v.sampleRate;
    move(v.formLeft, v.formTop);

    // Every switch is off here, so the restore turns on exactly the stored ones.
    for (const ModeKey& m : ModeKeysInLoadOrder) {
        QPushButton* hidden = switchCells[m.button].hidden;
        hidden->setChecked(v.modeButtons[m.button]);
        sbmodeaClick(hidden);
    }
    tbthrChange();
    if (v.uvdOnly) cell("scuvdonly")->toggle->toggle();
    if (v.thrOn) cell("scthroff")->toggle->toggle();

    if (fosis == nullptr) return;
    fosis->move(v.explorerLeft, v.explorerTop);
    Tfosis::ViewSettings view;
    view.ContrastOverview = v.contrast;
    view.SquelchOverview = v.squelch;
    view.ContrastZoom = v.contrastZoom;
    view.SquelchZoom = v.squelchZoom;
    view.stripSpan = v.ytspan;
    fosis->setViewSettings(view);
    fosis->setDataDir(QString::fromStdString(v.lastDir));
}

void TForm1::SaveSettings() {
    IniFile file(settingsPath().toStdString());
    file.load(); // keeps the lines and keys of others
    SettingsValues v;
    v.gainDb = GainDb;
    v.tunerAgc = butuneragc->isChecked();
    v.rtlAgc = burtlagc->isChecked();
    v.threshold = tbthr->value();
    v.sampleRate = SampleRate;
    v.formLeft = x();
    v.formTop = y();
    for (const ModeKey& m : ModeKeysInLoadOrder)
        v.modeButtons[m.button] = switchCells[m.button].hidden->isChecked();
    v.uvdOnly = cell("scuvdonly")->toggle->isOn();
    v.thrOn = cell("scthroff")->toggle->isOn();
    v.localTime = cell("sclocaltime")->toggle->isOn();
    if (fosis != nullptr) {
        v.explorerLeft = fosis->x();
        v.explorerTop = fosis->y();
        const Tfosis::ViewSettings& view = fosis->viewSettings();
        v.contrast = view.ContrastOverview;
        v.squelch = view.SquelchOverview;
        v.ytspan = view.stripSpan;
        v.contrastZoom = view.ContrastZoom;
        v.squelchZoom = view.SquelchZoom;
        v.lastDir = fosis->dataDir().toStdString();
    }
    writeSettings(file, v, systemDecimalSeparator());
    file.save(); // throws "Unable to write to <path>"
}

} // namespace veltrax

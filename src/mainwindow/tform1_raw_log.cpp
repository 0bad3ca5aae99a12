// The main window's raw log: "Raw Log" records the next 20 pages as 0.biw .. 19.biw
// in the program's folder.

#include "mainwindow/tform1.h"

#include "explorer/core/raw_log.h"
#include "widgets/error_report.h"

#include <QPushButton>

namespace veltrax {

void TForm1::sblogClick() {
    decoder->RawLogFramesLeft = 20;
    decoder->RawLogFileNo = 0;
}

void TForm1::writeRawLogPage() {
    const QString path = LogDir + QString::number(decoder->RawLogFileNo) + QStringLiteral(".biw");
    try {
        WriteRawLogFile(path.toStdString(), decoder->MagBuf());
    } catch (const std::exception& e) {
        // A raw log that cannot be written (a folder without write access, a
        // full disk) ends, reported once; the page is decoded and listed all
        // the same.
        decoder->RawLogFramesLeft = 0;
        sblog->setChecked(false);
        ReportError(QString::fromUtf8(e.what()));
        return;
    }
    --decoder->RawLogFramesLeft;
    ++decoder->RawLogFileNo;
    if (decoder->RawLogFramesLeft == 0) sblog->setChecked(false);
}

} // namespace veltrax

// The main window's raw log: "Raw Log" records the next 20 pages as 0.biw .. 19.biw
// in the program's folder.

#include "mainwindow/tform1.h"

#include "explorer/core/raw_log.h"
#include "widgets/error_report.h"

#include <QPushButton>

namespace veltrax {

void TForm1::sblogClick() {
    decoder_->RawLogFramesLeft = 20;
    decoder_->RawLogFileNo = 0;
}

void TForm1::writeRawLogPage() {
    const QString path = LogDir + QString::number(decoder_->RawLogFileNo) + QStringLiteral(".biw");
    try {
        writeRawLogFile(path.toStdString(), decoder_->MagBuf());
    } catch (const std::exception& e) {
        // A raw log that cannot be written (a folder without write access, a
        // full disk) ends, reported once; the page is decoded and listed all
        // the same.
        decoder_->RawLogFramesLeft = 0;
        sblog->setChecked(false);
        reportError(QString::fromUtf8(e.what()));
        return;
    }
    --decoder_->RawLogFramesLeft;
    ++decoder_->RawLogFileNo;
    if (decoder_->RawLogFramesLeft == 0) sblog->setChecked(false);
}

} // namespace veltrax

// The main window's list: the decoder's lines into it (and to the feed client),
// its upkeep at 100 lines, and the list log that receives what leaves it.

#include "mainwindow/tform1.h"

#include "mainwindow/core/list_log.h"
#include "mainwindow/feed_server.h"
#include "widgets/tmemo.h"

#include <QDateTime>
#include <QPushButton>

namespace veltrax {
namespace {

// The decoder's lines go into the list and, as single bytes, to the client.
class ListAndClientSink final : public DecoderSink {
  public:
    explicit ListAndClientSink(TForm1& form) : form_(form) {}
    void listLine(std::string_view line) override {
        form_.addLine(QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size())));
    }
    void tcpSend(std::string_view bytes) override {
        // A failing send ends that connection (ClientSocket becomes none) and
        // is reported; the page goes on.
        if (form_.ClientSocket != nullptr) form_.ClientSocket->send(bytes);
    }

  private:
    TForm1& form_;
};

std::vector<std::string> toLatin1(const QStringList& lines) {
    std::vector<std::string> out;
    out.reserve(static_cast<size_t>(lines.size()));
    for (const QString& l : lines)
        out.push_back(l.toLatin1().toStdString());
    return out;
}

QStringList listLines(const TMemo* memo, int count) {
    QStringList out;
    for (int i = 0; i < count && i < memo->lineCount(); ++i)
        out << memo->line(i);
    return out;
}

} // namespace

std::unique_ptr<DecoderSink> TForm1::makeDecoderSink() {
    return std::make_unique<ListAndClientSink>(*this);
}

void TForm1::addLine(const QString& line) {
    Memo1->appendLine(line);
    memo2Change();
}

void TForm1::memo2Change() {
    constexpr int MaxLines = 100;
    constexpr int Trim = 51;
    if (Memo1->lineCount() > MaxLines) {
        if (ListLogActive && sblog1->isChecked()) {
            try {
                appendListLog(ListLogFile.toStdString(), toLatin1(listLines(Memo1, Trim)), false);
            } catch (...) {
                ListLogActive = false; // reported once; the list goes on without its log
                throw;
            }
        }
        Memo1->removeFirstLines(Trim);
    }
    Memo1->scrollToLastLine();
}

void TForm1::sblog1Click() {
    if (sblog1->isChecked()) {
        ListLogFile = LogDir + QStringLiteral("veltrax-log-") +
                      QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss")) +
                      QStringLiteral(".txt");
        createListLog(ListLogFile.toStdString());
        ListLogActive = true;
        return;
    }
    // Released: the whole list once more, and an empty line after it.
    appendListToLog();
}

void TForm1::appendListToLog() {
    if (!ListLogActive) return;
    // A failing log ends here so that it cannot fail again at every trim or
    // at the end of the program.
    ListLogActive = false;
    appendListLog(ListLogFile.toStdString(),
                  toLatin1(Memo1->toPlainText().split(QLatin1Char('\n'))), true);
}

} // namespace veltrax

// kv-manpage: writes the man page from its template, with the synopsis and the options made
// from the tables that --help prints (app/shell/commandlinehelp.h).
//   kv-manpage TEMPLATE.1.in OUT.1
// In the template a line "@SYNOPSIS@" or "@OPTIONS@" is replaced by those sections' lines and
// "@VERSION@" by the program's version.
#include "shell/commandlinehelp.h"

#include <QFile>
#include <QSaveFile>
#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: kv-manpage TEMPLATE.1.in OUT.1\n");
        return 2;
    }
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "kv-manpage: cannot read %s\n", argv[1]);
        return 1;
    }
    QString page = QString::fromUtf8(in.readAll());
    const qsizetype synopsis = page.count(QStringLiteral("\n@SYNOPSIS@\n")),
                    options = page.count(QStringLiteral("\n@OPTIONS@\n"));
    if (synopsis != 1 || options != 1) {
        std::fprintf(stderr, "kv-manpage: %s needs one @SYNOPSIS@ line and one @OPTIONS@ line\n", argv[1]);
        return 1;
    }
    page.replace(QStringLiteral("\n@SYNOPSIS@\n"), QStringLiteral("\n") + manPageSynopsis());
    page.replace(QStringLiteral("\n@OPTIONS@\n"), QStringLiteral("\n") + manPageOptions());
    page.replace(QStringLiteral("@VERSION@"), QStringLiteral(KV_VERSION));
    QSaveFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly) || out.write(page.toUtf8()) < 0 || !out.commit()) {
        std::fprintf(stderr, "kv-manpage: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}

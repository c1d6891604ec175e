// Compound files off Windows: libgsf's OLE2 writer, loaded on the first call.
#include "platform/compounddoc.h"

#ifndef Q_OS_WIN

#include <QFile>
#include <QLibrary>

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-output.h>
#include <gsf/gsf-utils.h>

namespace platform {
namespace {

// libgsf and the GObject calls it needs, loaded on the first write: the program's start then
// does not load libgsf and the GLib libraries behind it.
struct Gsf {
    decltype(&gsf_output_stdio_new) outputStdioNew = nullptr;
    decltype(&gsf_outfile_msole_new) outfileMsoleNew = nullptr;
    decltype(&gsf_outfile_new_child) outfileNewChild = nullptr;
    decltype(&gsf_output_write) outputWrite = nullptr;
    decltype(&gsf_output_close) outputClose = nullptr;
    decltype(&gsf_output_error) outputError = nullptr;
    decltype(&g_object_unref) objectUnref = nullptr;
    decltype(&g_error_free) errorFree = nullptr;
    QString loadError; // empty once every function is found
};

template <typename F> bool resolve(QLibrary &lib, const char *name, F &f)
{
    f = reinterpret_cast<F>(lib.resolve(name));
    return f != nullptr;
}

const Gsf &gsf()
{
    static const Gsf g = [] {
        Gsf g;
        QLibrary lib(QStringLiteral("gsf-1"), 114);
        if (!lib.load()) {
            g.loadError = lib.errorString();
            return g;
        }
        if (!resolve(lib, "gsf_output_stdio_new", g.outputStdioNew) ||
            !resolve(lib, "gsf_outfile_msole_new", g.outfileMsoleNew) ||
            !resolve(lib, "gsf_outfile_new_child", g.outfileNewChild) ||
            !resolve(lib, "gsf_output_write", g.outputWrite) || !resolve(lib, "gsf_output_close", g.outputClose) ||
            !resolve(lib, "gsf_output_error", g.outputError) || !resolve(lib, "g_object_unref", g.objectUnref) ||
            !resolve(lib, "g_error_free", g.errorFree))
            g.loadError = lib.errorString();
        return g; // the library stays loaded: QLibrary unloads only on unload()
    }();
    return g;
}

} // namespace

bool writeCompoundFile(const QString &path, const QString &streamName, const QByteArray &bytes, QString *error)
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = compoundFileError(path, why);
        return false;
    };
    const Gsf &g = gsf();
    if (!g.loadError.isEmpty())
        return fail(QStringLiteral("The XLS writer (libgsf) cannot be loaded: %1").arg(g.loadError));
    GError *err = nullptr;
    const QByteArray name = QFile::encodeName(path);
    // The stdio output writes a temporary file beside the target and renames it when closed,
    // so a failed write leaves an earlier file of that name as it was.
    GsfOutput *file = g.outputStdioNew(name.constData(), &err);
    if (!file) {
        const QString why = err ? QString::fromUtf8(err->message) : QString();
        if (err)
            g.errorFree(err);
        return fail(why);
    }
    GsfOutfile *ole = g.outfileMsoleNew(file);
    g.objectUnref(file);
    GsfOutput *stream = g.outfileNewChild(ole, streamName.toUtf8().constData(), FALSE);
    bool ok =
        stream && g.outputWrite(stream, size_t(bytes.size()), reinterpret_cast<const guint8 *>(bytes.constData()));
    QString why;
    if (stream) {
        if (!g.outputClose(stream) && ok) {
            ok = false;
        }
        if (!ok && g.outputError(stream))
            why = QString::fromUtf8(g.outputError(stream)->message);
        g.objectUnref(stream);
    }
    if (!g.outputClose(reinterpret_cast<GsfOutput *>(ole)) && ok) {
        ok = false;
        if (const GError *e = g.outputError(reinterpret_cast<GsfOutput *>(ole)))
            why = QString::fromUtf8(e->message);
    }
    g.objectUnref(ole);
    return ok ? true : fail(why);
}

} // namespace platform

#endif

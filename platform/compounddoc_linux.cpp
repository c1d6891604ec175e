// Compound files off Windows: libgsf's OLE2 writer, loaded on the first call.
#include "platform/compounddoc.h"

#ifndef Q_OS_WIN

#include "platform/replacefile.h"

#include <QLibrary>

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-output.h>
#include <gsf/gsf-utils.h>

namespace platform {
namespace {

// libgsf and the GObject calls it needs, loaded on the first write: the program's start then
// does not load libgsf and the GLib libraries behind it.
struct Gsf {
    decltype(&gsf_output_memory_new) outputMemoryNew = nullptr;
    decltype(&gsf_output_memory_get_bytes) outputMemoryBytes = nullptr;
    decltype(&gsf_output_size) outputSize = nullptr;
    decltype(&gsf_outfile_msole_new) outfileMsoleNew = nullptr;
    decltype(&gsf_outfile_new_child) outfileNewChild = nullptr;
    decltype(&gsf_output_write) outputWrite = nullptr;
    decltype(&gsf_output_close) outputClose = nullptr;
    decltype(&g_object_unref) objectUnref = nullptr;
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
        if (!resolve(lib, "gsf_output_memory_new", g.outputMemoryNew) ||
            !resolve(lib, "gsf_output_memory_get_bytes", g.outputMemoryBytes) ||
            !resolve(lib, "gsf_output_size", g.outputSize) ||
            !resolve(lib, "gsf_outfile_msole_new", g.outfileMsoleNew) ||
            !resolve(lib, "gsf_outfile_new_child", g.outfileNewChild) ||
            !resolve(lib, "gsf_output_write", g.outputWrite) || !resolve(lib, "gsf_output_close", g.outputClose) ||
            !resolve(lib, "g_object_unref", g.objectUnref))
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
    // Refused before any work, as every export refuses a target that is not a regular file.
    if (const QString why = kv::replaceableTargetProblem(path); !why.isEmpty())
        return fail(why);
    const Gsf &g = gsf();
    if (!g.loadError.isEmpty())
        return fail(QStringLiteral("The XLS writer (libgsf) cannot be loaded: %1").arg(g.loadError));
    // The compound file is made in memory and written like every other export: one replacing
    // step, a link to a regular file written through, errors naming this file and no temporary.
    GsfOutput *memory = g.outputMemoryNew();
    GsfOutfile *ole = memory ? g.outfileMsoleNew(memory) : nullptr;
    GsfOutput *stream = ole ? g.outfileNewChild(ole, streamName.toUtf8().constData(), FALSE) : nullptr;
    bool ok =
        stream && g.outputWrite(stream, size_t(bytes.size()), reinterpret_cast<const guint8 *>(bytes.constData()));
    if (stream) {
        ok = g.outputClose(stream) && ok;
        g.objectUnref(stream);
    }
    if (ole) {
        ok = g.outputClose(reinterpret_cast<GsfOutput *>(ole)) && ok;
        g.objectUnref(ole);
    }
    QString why = QStringLiteral("The compound file could not be put together.");
    if (ok) {
        const auto size = g.outputSize(memory);
        const guint8 *data = g.outputMemoryBytes(reinterpret_cast<GsfOutputMemory *>(memory));
        // Written from libgsf's buffer, which lives until the memory output is let go.
        ok = data && size > 0 &&
             kv::replaceFileWith(path, QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)),
                                 &why);
    }
    if (memory)
        g.objectUnref(memory);
    return ok || fail(why);
}

} // namespace platform

#endif

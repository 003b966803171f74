// Loses a record on purpose. Under the sanitizer build LeakSanitizer must
// report it with tests/lsan.supp in force: a suppression broad enough to hide
// this (a whole Qt library, say) would hide every leak of the program's own.
#include <core/ProjectRecord.h>

namespace {

[[gnu::noinline]] void loseRecord()
{
    auto* lost = new ProjectRecord;
    lost->setCreator(QStringLiteral("Иванов И.И. ").repeated(8));
    lost->setDescription(QStringLiteral("описание\r\n").repeated(8));
}

} // namespace

int main()
{
    // A stale copy of the last pointer may linger on the stack, where the
    // scan counts it as a reference; the others cannot all be found so.
    for (int i = 0; i < 100; ++i)
        loseRecord();
    return 0;
}

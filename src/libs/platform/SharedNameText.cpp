#include <platform/SharedNameText.h>

#include <algorithm>
#include <cstring>

QString SharedNameText::copy(QStringView name)
{
    const qsizetype room = name.size() + 1;
    if (m_used + room > m_capacity) {
        const qsizetype capacity = std::max(room, BlockChars);
        auto [header, text] = QTypedArrayData<char16_t>::allocate(capacity);
        if (!header) {
            // No memory for a block: a string of its own, which fails as any would.
            return name.toString();
        }
        // The last block lets go of its reference: its names keep it.
        m_block = QString::DataPointer(header, text, 0);
        m_capacity = capacity;
        m_used = 0;
    }
    char16_t* const at = m_block.data() + m_used;
    if (!name.isEmpty()) {
        std::memcpy(at, name.utf16(), size_t(name.size()) * sizeof(char16_t));
    }
    at[name.size()] = u'\0';
    m_used += room;
    m_block.d_ptr()->ref();
    return QString(QString::DataPointer(m_block.d_ptr(), at, name.size()));
}

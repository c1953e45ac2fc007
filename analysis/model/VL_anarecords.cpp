/*
 * Parses answer texts (the leading integer, the blank test, dates as three numbers) and keeps the
 * text store that gives each distinct answer text a number. add copies a text into a shared
 * character block through make and builds its QString in a slot block that never moves, found
 * through slotOf. The open-addressed lookup in m_slots maps hashes to those numbers; reserveLookup
 * rebuilds it through rehash before it would pass half full. The internShared paths add a cache of
 * texts keyed by their storage address, which forgetShared voids by moving m_generation.
 * References on the current character block are added up lazily by countReferences.
 */
#include "analysis/model/VL_anarecords.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>

// ---- records --------------------------------------------------------------------------------

const QString BlankAnswerText = QStringLiteral("[BLANK]");

qint64 TVLRawIntegralRecord::Value() const
{
    // The answer pointer must be set; an answer of "[BLANK]" has no leading digits, so it gives 0.
    return LeadingInteger(*answer);
}

TDateTriple TDateTriple::fromDate(const QDate& date)
{
    // An invalid date gives all three fields 0, the same as an empty date.
    if (!date.isValid())
        return {};
    // The fields follow the struct's own order: year, then day, then month.
    return {date.year(), quint8(date.day()), quint8(date.month())};
}

bool IsBlankText(QStringView text)
{
    // Any code unit above the space makes the text non-blank, a non-breaking space included; an
    // empty text counts as blank.
    for (QChar c : text)
        if (c.unicode() > u' ')
            return false;
    return true;
}

qint64 LeadingInteger(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i].unicode() <= u' ')
        ++i;
    bool negative = false;
    // A sign with no digits after it gives 0, since the digit loop never runs.
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    // Accumulated as a negative number, which reaches the full range of both signs.
    constexpr qint64 Lowest = std::numeric_limits<qint64>::min();
    qint64 value = 0;
    for (; i < n && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        const int digit = text[i].unicode() - u'0';
        // This guards value * 10 - digit >= Lowest. For the digit 9 the bound truncates to
        // -922337203685477579, so a value of -922337203685477580 is held at Lowest, while the
        // digit 8 still fits exactly.
        if (value < (Lowest + digit) / 10) {
            value = Lowest;
            while (i < n && text[i] >= u'0' && text[i] <= u'9')
                ++i;
            break;
        }
        value = value * 10 - digit;
    }
    if (negative)
        return value;
    // Lowest has no positive counterpart, so any text of 9223372036854775808 or more gives the
    // largest qint64.
    return value == Lowest ? std::numeric_limits<qint64>::max() : -value;
}

// ---- the text store -------------------------------------------------------------------------

namespace {

// A quick hash of a text's characters, eight bytes at a time; the store's lookup needs spread,
// not protection against chosen texts, and answers are mostly short.
std::size_t textHash(QStringView text)
{
    const char16_t* p = text.utf16();
    qsizetype n = text.size();
    // Seeding with the length lets texts of different lengths but equal zero-padded words hash
    // apart.
    quint64 h = quint64(n) * 0x9E3779B97F4A7C15ull;
    for (; n >= 4; n -= 4, p += 4) {
        quint64 word;
        std::memcpy(&word, p, sizeof word);
        h = (h ^ word) * 0xBF58476D1CE4E5B9ull;
        h ^= h >> 31;
    }
    quint64 rest = 0;
    // The last zero to three code units go into a zeroed word.
    if (n > 0)
        std::memcpy(&rest, p, std::size_t(n) * sizeof(char16_t));
    h = (h ^ rest) * 0x94D049BB133111EBull;
    // The lookup takes its slot from the low bits and its tag from bits 48 to 62, so both ends of
    // the hash must be well mixed.
    return std::size_t(h ^ (h >> 29));
}

} // namespace

TVLTextStore::~TVLTextStore()
{
    for (void* block : m_outgrown)
        BulkFree(block, ReusedBytes);
    // The pending references are added before any text is destroyed, so the block's count never
    // falls to zero while texts still use it.
    countReferences();
    for (std::size_t b = 0; b < m_blocks.size(); ++b) {
        // Block 0 holds ids 0 to 1023; block b after it starts at 1024 + (b - 1) * PerBlock.
        const quint32 first = b == 0 ? 0 : FirstBlock + quint32(b - 1) * PerBlock;
        const quint32 capacity = b == 0 ? FirstBlock : PerBlock;
        // Only slots below m_size hold a constructed QString, so the last block may be only partly
        // destroyed.
        std::destroy_n(m_blocks[b], std::min(capacity, m_size - first));
        BulkFree(m_blocks[b], capacity * sizeof(QString));
    }
}

QString* TVLTextStore::slotOf(quint32 id)
{
    if (id < FirstBlock) {
        if (m_blocks.empty())
            m_blocks.push_back(static_cast<QString*>(BulkAllocate(FirstBlock * sizeof(QString))));
        return m_blocks[0] + id;
    }
    const quint32 rest = id - FirstBlock;
    // A block is added only when the id is the first of a block not yet there, so ids must be
    // asked for in increasing order, as add does.
    if (rest % PerBlock == 0 && m_blocks.size() == 1 + rest / PerBlock)
        m_blocks.push_back(static_cast<QString*>(BulkAllocate(PerBlock * sizeof(QString))));
    return m_blocks[1 + rest / PerBlock] + rest % PerBlock;
}

QString TVLTextStore::make(QStringView text)
{
    const qsizetype n = text.size();
    if (n == 0)
        return QString();
    // Up to 1023 code units, a text shares the block (16384 / 16 = 1024 with the terminator); a
    // longer one gets its own allocation.
    if (n + 1 > BlockChars / 16)
        return text.toString(); // a long text on its own
    if (!m_characters.d_ptr() || m_used + n + 1 > m_capacity) {
        // The texts already made count their references before the assignment drops the store's
        // own reference on the old block.
        countReferences();
        m_characters = QString::DataPointer(QTypedArrayData<char16_t>::allocate(BlockChars));
        m_used = 0;
        m_capacity = BlockChars;
    }
    char16_t* at = m_characters.data() + m_used;
    std::memcpy(at, text.utf16(), std::size_t(n) * sizeof(char16_t));
    at[n] = 0; // a text reads as a terminated string, as any other QString
    m_used += n + 1;
    ++m_uncounted;
    // The QString takes over a reference the block header does not hold yet; m_uncounted keeps
    // track of it until countReferences adds it.
    return QString(QString::DataPointer(m_characters.d_ptr(), at, n));
}

void TVLTextStore::countReferences()
{
    // One atomic add covers every text made since the last count.
    if (m_uncounted > 0 && m_characters.d_ptr())
        m_characters.d_ptr()->ref_.fetchAndAddRelaxed(m_uncounted);
    m_uncounted = 0;
}

quint32 TVLTextStore::add(QStringView text)
{
    // Stopping here keeps id + 1 from wrapping to 0, the empty mark of a slot, and keeps every id
    // below Unknown.
    if (m_size == std::numeric_limits<quint32>::max())
        throw std::length_error("Too many answers for one analysis");
    // add alone does not enter the text in the lookup; only find's place call or the next rehash
    // does.
    new (slotOf(m_size)) QString(make(text));
    return m_size++;
}

bool TVLTextStore::matches(const Slot& slot, QStringView text, quint16 hashBits) const
{
    // The 15 hash bits reject most other texts before any character is read.
    if ((slot.mark & ~InlineMark) != hashBits)
        return false;
    const qsizetype n = text.size();
    const char16_t* units = text.utf16();
    if (slot.mark & InlineMark) {
        if (slot.length != n)
            return false;
        for (qsizetype i = 0; i < n; ++i)
            if (units[i] != char16_t(quint8(slot.ascii[i])))
                return false;
        return true;
    }
    // A text of 0xFFFF units or more keeps no length in its slot, so the whole strings are
    // compared.
    if (slot.length == LongText)
        return (*this)[slot.idPlusOne - 1] == text;
    return slot.length == n && std::memcmp(slot.characters, units, std::size_t(n) * sizeof(char16_t)) == 0;
}

void TVLTextStore::place(quint32 id, std::size_t hash)
{
    // The slot keeps a pointer into this QString's characters, which stay where they are for as
    // long as the store holds the text.
    const QString& text = (*this)[id];
    const std::size_t mask = m_slots.size() - 1;
    std::size_t h = hash & mask;
    // reserveLookup keeps the table at most half full, so this probe always finds an empty slot.
    while (m_slots[h].idPlusOne != 0)
        h = (h + 1) & mask;
    Slot& slot = m_slots[h];
    slot.idPlusOne = id + 1;
    slot.mark = quint16(hash >> 48) & ~InlineMark;
    const qsizetype n = text.size();
    const char16_t* units = reinterpret_cast<const char16_t*>(text.constData());
    // Texts of up to eight ASCII units are copied into the slot. "yes", for example, gets length 3
    // and InlineMark, so comparing it never follows a pointer.
    bool ascii = n <= InlineChars;
    for (qsizetype i = 0; i < n && ascii; ++i)
        ascii = units[i] < 0x80;
    if (ascii) {
        slot.length = quint16(n);
        slot.mark |= InlineMark;
        for (qsizetype i = 0; i < n; ++i)
            slot.ascii[i] = char(units[i]);
    } else {
        slot.length = n < LongText ? quint16(n) : LongText;
        slot.characters = units;
    }
    ++m_filled;
}

void TVLTextStore::rehash(std::size_t slots)
{
    const std::size_t bytes = m_slots.size() * sizeof(Slot);
    // The old table is split into ReusedBytes pieces and kept in m_outgrown; takeOutgrown hands
    // them out, or the destructor frees them.
    const std::vector<void*> outgrown = BulkPieces(m_slots.release().first, bytes, ReusedBytes);
    m_outgrown.insert(m_outgrown.end(), outgrown.begin(), outgrown.end());
    m_slots = TBulkBuffer<Slot>(slots);
    for (std::size_t i = 0; i < slots; ++i)
        m_slots[i].idPlusOne = 0;
    m_filled = 0;
    // Every id is placed again, those given by add alone as well, so equal texts added that way
    // each take a slot.
    for (quint32 id = 0; id < m_size; ++id)
        place(id, textHash((*this)[id]));
}

void TVLTextStore::reserveLookup(std::size_t more)
{
    // At most half full; it grows fourfold while small, so that it is made again less often.
    if ((m_filled + more) * 2 > m_slots.size()) {
        // Sizes stay powers of two for the mask. With 600 texts and one more, (601 * 2 + 1) rounds
        // up to 2048, doubled below 2^18 to 4096; an empty store gets 1024 at its first intern.
        const std::size_t needed = std::bit_ceil((std::size_t(m_size) + more) * 2 + 1);
        rehash(std::max<std::size_t>(1024, needed < (std::size_t(1) << 18) ? needed * 2 : needed));
    }
}

quint32 TVLTextStore::find(QStringView text, std::size_t hash)
{
    const quint16 hashBits = quint16(hash >> 48) & ~InlineMark;
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t h = hash & mask;; h = (h + 1) & mask) {
        const Slot& slot = m_slots[h];
        // An empty slot means the text is absent; place probes from the same start and fills this
        // very slot.
        if (slot.idPlusOne == 0) {
            const quint32 id = add(text);
            place(id, hash);
            return id;
        }
        if (matches(slot, text, hashBits))
            return slot.idPlusOne - 1;
    }
}

quint32 TVLTextStore::intern(QStringView text)
{
    // Room is reserved before the lookup, so an insertion in find never needs a rehash midway.
    reserveLookup(1);
    return find(text, textHash(text));
}

template <typename TextAt, typename Found>
void TVLTextStore::findAhead(std::size_t n, TextAt textAt, Found found)
{
    // Reserving for all n up front means no rehash happens during the batch, so the mask and the
    // prefetched slots stay valid.
    reserveLookup(n);
    const std::size_t mask = m_slots.size() - 1;
    constexpr std::size_t Ahead = 16;
    for (std::size_t j = 0; j < std::min(Ahead, n); ++j)
        __builtin_prefetch(&m_slots[m_hashes[j] & mask]);
    for (std::size_t j = 0; j < n; ++j) {
        if (j + Ahead < n)
            __builtin_prefetch(&m_slots[m_hashes[j + Ahead] & mask]);
        // m_hashes must hold the j-th text's hash; textAt(j) is read before found(j, ...) writes
        // anything.
        found(j, find(textAt(j), m_hashes[j]));
    }
}

TVLTextStore::Shared& TVLTextStore::recent(QStringView text)
{
    // The cache is made on first use: 8192 entries, matching the 13 bits that the shift by 51
    // leaves.
    if (m_shared.empty())
        m_shared.assign(Recent, Shared{nullptr, 0, 0, 0, false});
    // char16_t storage is at least 2-byte aligned, so the always-zero low bit is dropped before
    // mixing.
    const auto storage = reinterpret_cast<std::uintptr_t>(text.constData());
    return m_shared[((storage >> 1) * 0x9E3779B97F4A7C15ull) >> 51];
}

bool TVLTextStore::isKnown(const Shared& known, QStringView text) const
{
    // Entries from an earlier generation, and cleared entries with generation 0, never match.
    return known.generation == m_generation && known.storage == text.constData() &&
           known.length == quint64(text.size());
}

quint32 TVLTextStore::internShared(QStringView text)
{
    Shared& known = recent(text);
    if (isKnown(known, text))
        return known.id;
    const quint32 id = intern(text);
    // The cache is direct-mapped: this overwrites whatever other text last held the entry.
    known = {text.constData(), quint32(text.size()), id, m_generation, false};
    return id;
}

void TVLTextStore::internShared(const QStringView* texts, quint32* ids, std::size_t n)
{
    // A text whose storage the batch met before takes the number of that first one, so each
    // storage is hashed and looked up once. The lookups then run with their slots fetched a
    // few texts ahead, so that the memory of several is on its way at once.
    m_pending.clear();
    m_hashes.clear();
    // m_alias holds, for each text, the place of its lookup in m_pending, or Unknown when its id
    // is already settled.
    m_alias.assign(n, Unknown);
    for (std::size_t k = 0; k < n; ++k) {
        // Ids the caller has already filled in are kept as they are.
        if (ids[k] != Unknown)
            continue;
        Shared& known = recent(texts[k]);
        if (isKnown(known, texts[k])) {
            // A pending entry came from an earlier text of this batch, so its id field is still a
            // place in m_pending and not yet a number.
            if (known.pending)
                m_alias[k] = known.id;
            else
                ids[k] = known.id;
            continue;
        }
        // The entry now records the place of this lookup in m_pending instead of an id.
        known = {texts[k].constData(), quint32(texts[k].size()), quint32(m_pending.size()), m_generation,
                 true};
        m_alias[k] = quint32(m_pending.size());
        m_pending.push_back(quint32(k));
        m_hashes.push_back(textHash(texts[k]));
    }
    // Each lookup's place in the batch takes its number.
    findAhead(
        m_pending.size(), [&](std::size_t j) { return texts[m_pending[j]]; },
        [&](std::size_t j, quint32 id) { m_pending[j] = id; });
    // After findAhead, m_pending holds ids, so each alias resolves to the id of the first text
    // with its storage.
    for (std::size_t k = 0; k < n; ++k)
        if (m_alias[k] != Unknown)
            ids[k] = m_pending[m_alias[k]];
    // The storage met in this batch now stands for numbers the batch no longer holds.
    forgetShared();
}

void TVLTextStore::intern(const QStringView* texts, quint32* ids, std::size_t n)
{
    m_hashes.resize(n);
    for (std::size_t k = 0; k < n; ++k)
        m_hashes[k] = textHash(texts[k]);
    findAhead(
        n, [texts](std::size_t j) { return texts[j]; }, [ids](std::size_t j, quint32 id) { ids[j] = id; });
}

void TVLTextStore::forgetShared()
{
    // When the generation wraps, every entry is cleared and counting restarts at 1, so no old
    // generation number can match again.
    if (++m_generation == 0) {
        std::fill(m_shared.begin(), m_shared.end(), Shared{nullptr, 0, 0, 0, false});
        m_generation = 1;
    }
}

std::vector<void*> TVLTextStore::takeOutgrown()
{
    // m_outgrown is left empty, so no block is handed out twice or freed again by the destructor.
    return std::exchange(m_outgrown, {});
}

std::vector<void*> TVLTextStore::dropLookup()
{
    // The blocks already outgrown and the current lookup's pieces all go to the caller together.
    std::vector<void*> blocks = takeOutgrown();
    const std::size_t bytes = m_slots.size() * sizeof(Slot);
    const std::vector<void*> lookup = BulkPieces(m_slots.release().first, bytes, ReusedBytes);
    blocks.insert(blocks.end(), lookup.begin(), lookup.end());
    m_filled = 0;
    // Swapping with an empty vector releases the cache's memory; recent makes it again on its next
    // use.
    std::vector<Shared>().swap(m_shared);
    return blocks;
}

// The hits of a listed file made ahead on a worker: the bytes the hit review writes for each hit
// of a warm automatic search (a word search's, or those of a cross search's walks made ahead:
// console piece, reference record, result text entry), made from the walk of the file's index
// made ahead and from an image of its text, while the main thread reviews the files before it.
// The main thread keeps all that flows from hit to hit (the known check, the ring, the signature
// map, the words) and only hands on the bytes made ahead for each new hit, many hits at once; a
// hit not made ahead is made at its turn as ever.
//
// The bytes go into a ring of chunks of a bounded size, each chunk the hits of a fixed run of
// the file's hit sentences, pass by pass. Several workers fill the chunks and the main thread
// empties them in order, handed over without a lock: a worker that finds the ring full waits
// a moment for room, then stops, and the main thread starts it again when it empties a chunk.
// The rings are kept for the files after.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "files/file.hpp"
#include "files/file_image.hpp"
#include "index/index_walk.hpp"
#include "index/signature.hpp"
#include "search/hit_sink.hpp"
#include "search/pages_behind.hpp"
#include "search/sentence_reader.hpp"
#include "system/workers.hpp"

namespace mirdan::search {

class HitsAhead {
public:
    static constexpr std::size_t kChunkHits = 128;   // hit sentences a chunk stands for
    // A chunk's bytes lie in three places, each stream's laid end to end, so that the hits of
    // a chunk that are all new go to each stream as one piece: the console bytes of each hit
    // with the lead the search writes before it, the reference records, the result entries.
    // Each holds 128 hits of the common sizes (about 200, 30 and 150 bytes) with room to spare;
    // the hits after one that finds its place full are made at their turn.
    static constexpr std::size_t kConsoleArea = 56 * 1024;
    static constexpr std::size_t kRecordArea = 16 * 1024;
    static constexpr std::size_t kEntryArea = 48 * 1024;
    static constexpr std::size_t kChunks = 16;
    // How many workers make one file's hits: with the main thread writing runs, four bound a
    // search of many hits; six keep it fed (eight gained a little on large texts, lost on small).
    static constexpr std::size_t kMakers = 6;
    // How far a maker goes in a text of PagesBehind::kFrom or more between two givings back of
    // the pages behind it.
    static constexpr std::size_t kTextReleaseStep = std::size_t{4} << 20;
    // The sizes of a hit's bytes in its chunk (console without the lead), or not made, and the
    // value its pass gives (its sentence's offset): the replay of a hit made ahead reads its
    // chunk alone, not the walk's tables.
    struct Head {
        static constexpr std::uint32_t kNotMade = ~std::uint32_t{0};
        std::uint32_t console = kNotMade;
        std::uint32_t record = 0;
        std::uint32_t entry = 0;
        std::int32_t value = 0;
    };
    // Its fields are written once a chunk by its maker, and the main thread waits on ready:
    // a line of their own, away from the bytes the maker is writing. The heads lie apart from
    // the bytes, several to a cache line.
    struct Chunk {
        alignas(64) std::atomic<std::size_t> ready{0};   // the number of the chunk it holds, plus 1
        std::size_t count = 0;                           // hits made into it, from its first on
        std::exception_ptr failure;                      // carried from the worker, raised at its turn
        alignas(64) std::array<Head, kChunkHits> heads;
        alignas(64) std::array<char, kConsoleArea> console;
        alignas(64) std::array<char, kRecordArea> records;
        alignas(64) std::array<char, kEntryArea> entries;
    };
    using Ring = std::array<Chunk, kChunks>;

    // The rings of a search: at most six files' hits are made at once (the file reviewed and
    // those walked ahead of it), and their rings go on to the files after them. Taken and
    // given back on the main thread.
    class Rings {
    public:
        std::unique_ptr<Ring> take();
        void give(std::unique_ptr<Ring> ring) { free_.push_back(std::move(ring)); }

    private:
        static constexpr std::size_t kMost = 6;
        std::vector<std::unique_ptr<Ring>> free_;
        std::size_t made_ = 0;
    };

    // The hits of walk (of the index of the text text, for pairs), made for the listed name
    // listed and the record name record_name, the words marked when marks_words, each after
    // lead (what the search is to write before it); text is read through its image, which the
    // hits of other walks of the same text may read too. Nothing is made until start() runs,
    // once the walk is done.
    HitsAhead(Rings& rings, std::unique_ptr<Ring> ring, system::Workers& workers, const index::IndexWalk& walk,
              std::span<const index::Signature> pairs, files::File text, std::shared_ptr<files::FileImage> image,
              std::string listed, std::string record_name, bool marks_words, std::string lead);
    // Stops the workers making them and waits for them; the ring goes back.
    ~HitsAhead();
    HitsAhead(const HitsAhead&) = delete;
    HitsAhead& operator=(const HitsAhead&) = delete;

    // Counts the task that is to call start() or abandon(), before it is posted.
    void counted_task() { tasks_.fetch_add(1, std::memory_order_relaxed); }
    // On a worker, once the walk is done and before the main thread may take it: the run of
    // the walk's hits. Then start(): starts the other makers and makes hits with them.
    void prepare();
    // Once prepared: whether each sentence is read by a call of its own (fewer hits than the
    // text has pages), the text never mapped.
    bool reads_by_call() const { return reads_by_call_; }
    // On the worker that walks, before the walk: the text is read ahead.
    void read_text_ahead() const { image_->read_ahead(); }
    // The image the text is read through.
    const std::shared_ptr<files::FileImage>& text_image() const { return image_; }
    void start();
    // On a worker, in place of start(): the walk failed, no hit is made ahead.
    void abandon() { tasks_.fetch_sub(1, std::memory_order_release); }

    // At the file's turn: whether the text the turn opened is the one read ahead, as it was.
    bool matches(const files::File& text) const;
    // The pass for slot begins: true when its hits are made ahead (the first pass of each slot,
    // in the order of the slots), false for the passes after the first of a slot and once the
    // hits are no longer made ahead (off()).
    bool begin_pass(std::size_t slot);
    // The next hit sentence of the pass, in the order of the slot's hits, each once: its bytes,
    // or null when it is made at its turn (one before the index's first marker, one that did
    // not fit, one of a text cut short beneath its image). A failure of a worker is raised
    // here. The bytes stay valid until the next call.
    const MadeHit* next();
    // Whether the next call of next() moves on to another chunk: the bytes of the chunk held
    // are then given back to the makers.
    bool at_chunk_end() const { return in_chunk_ == chunk_hits_; }
    bool off() const { return off_; }

private:
    // Makes chunks until the ring is full or every chunk is claimed.
    void produce();
    // Whether room for chunk c comes (or another maker claims it) within kRoomWait, while the
    // ring is full. A ring is full mostly for the few microseconds the main thread takes to
    // empty a chunk: a maker that stopped there would be started again by a system call on
    // the main thread for every few chunks.
    bool room_comes(std::size_t c) const;
    static constexpr std::chrono::microseconds kRoomWait{100};
    // Fills the chunk with the hits of chunk number c; returns how many it made, from the
    // first on.
    std::size_t fill(Chunk& chunk, std::size_t c);
    void release_chunk();
    // The text offset of hit n of the run of all the slots' hits (which is in slot).
    std::size_t offset_of_hit(std::size_t n) const;
    std::size_t offset_of_last(std::size_t n, std::size_t slot) const;

    Rings& rings_;
    std::unique_ptr<Ring> ring_;
    system::Workers& workers_;
    const index::IndexWalk& walk_;
    std::vector<index::Signature> pairs_;
    files::File text_;
    std::shared_ptr<files::FileImage> image_;
    std::string listed_;
    std::string record_name_;
    bool marks_words_;
    std::string lead_;
    // Where each slot's hits begin in the run of all of them, and their number at the end:
    // set by prepare() before the walk is handed over, read only after.
    std::vector<std::size_t> slot_starts_;
    std::size_t chunk_total_ = 0;
    // Fewer hits than pages of the text: each sentence is read by a call of its own, and none
    // of the text is mapped, where a page fault would map the 64 KiB around each hit and a
    // few hundred hits the whole text.
    bool reads_by_call_ = false;
    static constexpr std::size_t kTextPage = 4096;

    // Shared by the workers and the main thread, on lines of their own: the makers waiting
    // for room read them over and over, and the main thread writes its own fields at every hit.
    alignas(64) std::atomic<std::size_t> claimed_{0};   // chunks claimed by a maker, in order
    std::atomic<std::size_t> consumed_{0};   // chunks emptied, in order
    std::atomic<std::size_t> filled_{0};     // chunks made, in any order
    std::atomic<int> paused_{0};             // makers stopped at a full ring
    std::atomic<bool> stop_{false};
    std::atomic<int> tasks_{0};              // tasks queued or running

    // The main thread's.
    alignas(64) std::size_t next_slot_ = 0;
    std::size_t taken_ = 0;        // chunks taken, the last one being read while holding_
    bool holding_ = false;
    std::size_t read_console_ = 0;
    std::size_t read_record_ = 0;
    std::size_t read_entry_ = 0;
    std::size_t in_chunk_ = 0;     // hits of the chunk held handed on
    std::size_t chunk_hits_ = 0;   // hits the chunk held stands for
    std::size_t records_ = 0;      // of which made into it
    bool off_ = false;
    PagesBehind behind_{kTextReleaseStep};   // the main thread's, behind the chunks taken
    MadeHit made_;
};

}  // namespace mirdan::search

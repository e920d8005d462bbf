// The hits of a listed file made ahead on a worker: the bytes the hit review writes for each hit
// of a warm automatic word search (console piece, reference record, result text entry), made
// from the walk of the file's index made ahead and from an image of its text, while the main
// thread reviews the files before it. The main thread keeps all that flows from hit to hit (the
// known check, the ring, the signature map, the words) and only copies out the bytes made ahead
// for each new hit; a hit not made ahead is made at its turn as ever.
//
// The bytes go into a ring of chunks of a bounded size, which the worker fills and the main
// thread empties, handed over without a lock: a worker that finds the ring full stops, and the
// main thread starts it again when it empties a chunk. The rings are kept for the files after.
#pragma once

#include <array>
#include <atomic>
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
#include "search/sentence_reader.hpp"
#include "system/workers.hpp"

namespace mirdan::search {

class HitsAhead {
public:
    static constexpr std::size_t kChunkBytes = 128 * 1024;
    static constexpr std::size_t kChunks = 16;
    struct Chunk {
        std::size_t used = 0;
        std::size_t count = 0;   // hits made into it
        std::array<char, kChunkBytes> bytes;
    };
    using Ring = std::array<Chunk, kChunks>;

    // The rings of a search: at most two files' hits are made at once (the file reviewed and
    // the next), and their rings go on to the files after them. Taken and given back on the
    // main thread.
    class Rings {
    public:
        std::unique_ptr<Ring> take();
        void give(std::unique_ptr<Ring> ring) { free_.push_back(std::move(ring)); }

    private:
        static constexpr std::size_t kMost = 2;
        std::vector<std::unique_ptr<Ring>> free_;
        std::size_t made_ = 0;
    };

    // The hits of walk (of the index of the text text, for pairs), made for the listed name
    // listed and the record name record_name, the words marked when marks_words; text is read
    // through its image. Nothing is made until produce() runs, once the walk is done.
    HitsAhead(Rings& rings, std::unique_ptr<Ring> ring, system::Workers& workers, const index::IndexWalk& walk,
              std::span<const index::Signature> pairs, files::File text, files::FileImage image,
              std::string listed, std::string record_name, bool marks_words);
    // Stops the worker making them and waits for it; the ring goes back.
    ~HitsAhead();
    HitsAhead(const HitsAhead&) = delete;
    HitsAhead& operator=(const HitsAhead&) = delete;

    // On a worker: makes hits until the ring is full or they are all made. The task that calls
    // it must be counted with counted_task() first.
    void produce();
    void counted_task() { tasks_.fetch_add(1, std::memory_order_relaxed); }
    // On a worker, in place of produce(): the walk failed, no hit is made ahead.
    void abandon();

    // At the file's turn: whether the text the turn opened is the one read ahead, as it was.
    bool matches(const files::File& text) const;
    // The pass for slot begins: true when its hits are made ahead (the first pass of each slot,
    // in the order of the slots), false for the passes after the first of a slot and once the
    // hits are no longer made ahead.
    bool begin_pass(std::size_t slot);
    // The next hit of the pass, in the order of the slot's hit sentences (those after the
    // index's first marker), each once; null once no more are made ahead: its hit and all after
    // are made at their turn. A failure of the worker is raised here. The bytes stay valid until
    // the next call.
    const MadeHit* next();

private:
    // Fills chunk with the hits from the cursor on; true when no more are to be made.
    bool fill(Chunk& chunk);
    void release_chunk();
    // Waits for the chunk after those taken; false when none will come.
    bool wait_for_chunk();

    struct Head {
        std::uint32_t console = 0;
        std::uint32_t record = 0;
        std::uint32_t entry = 0;
    };

    Rings& rings_;
    std::unique_ptr<Ring> ring_;
    system::Workers& workers_;
    const index::IndexWalk& walk_;
    std::vector<index::Signature> pairs_;
    files::File text_;
    files::FileImage image_;
    std::string listed_;
    std::string record_name_;
    bool marks_words_;

    // Shared by the worker and the main thread.
    std::atomic<std::size_t> produced_{0};   // chunks made, in order
    std::atomic<std::size_t> consumed_{0};   // chunks emptied, in order
    std::atomic<bool> paused_{false};        // the worker stopped at a full ring
    std::atomic<bool> finished_{false};      // no chunk after produced_ will come
    std::atomic<bool> stop_{false};
    std::atomic<int> tasks_{0};              // tasks queued or running
    std::exception_ptr failure_;             // set before finished_

    // The worker's.
    std::size_t make_slot_ = 0;
    std::size_t make_hit_ = 0;
    SentenceBuffer sentence_;

    // The main thread's.
    std::size_t next_slot_ = 0;
    std::size_t taken_ = 0;        // chunks taken, the last one being read while holding_
    bool holding_ = false;
    std::size_t read_at_ = 0;
    std::size_t left_ = 0;         // hits left in the chunk held
    bool off_ = false;
    MadeHit made_;
};

}  // namespace mirdan::search

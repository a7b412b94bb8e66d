// Decodes the token stream of a compressed payload into a flat window, handing the output on in large blocks.
#include "payload_decoder.h"
#include "payload_format.h"

#include <assert.h>
#include <stddef.h>
#include <string.h>

// The window holds the decoded output in order, so that tokens are stored with wide moves and whole
// blocks go to the sink at once. Window byte w stands for ring position w mod PAYLOAD_RING_SIZE, and the
// ring holds the PAYLOAD_RING_SIZE bytes before the write point; the window starts with one lap of zeros,
// the ring not yet written. Near the window's end the bytes so far go to the sink and the last lap moves
// to the start by a whole number of laps, so that every byte keeps its ring position.
// The decoder's fuzzer builds it with the smallest window, three laps, so that its inputs reach the
// window's end often.
#ifndef PD_WINDOW_LAPS
#define PD_WINDOW_LAPS 18   // 288 KiB: hands on blocks of 256 KiB and more
#endif
#define PD_WINDOW_SIZE (PD_WINDOW_LAPS * PAYLOAD_RING_SIZE)
#define PD_PIECE 8                // the unit of the wide copies and fills
#define PD_SLACK (2 * PD_PIECE)   // wide stores reach at most this far past a token's end
#define PD_RING_MASK (PAYLOAD_RING_SIZE - 1)

// The fast run's bounds: a token of at most PAYLOAD_COPY_MAX bytes that starts below PD_FAST_END ends inside
// the window, and PD_FAST_INPUT bytes left cover the longest token with its literal pieces read whole.
#define PD_FAST_END (PD_WINDOW_SIZE - PAYLOAD_COPY_MAX)
#define PD_FAST_INPUT (1 + PAYLOAD_FIELD_MAX + PD_PIECE)

// After a hand-on the write point lies in the second lap, and the longest long fill must still fit.
static_assert(PD_WINDOW_SIZE >= 2 * PAYLOAD_RING_SIZE + PAYLOAD_LONG_FILL_MAX, "window too small for a long fill");

struct PayloadDecoder {
    alignas(64) unsigned char window[PD_WINDOW_SIZE + PD_SLACK];
    int failure;
};

static PayloadDecoder payloadDecoder;

static int Fail(int failure)
{
    payloadDecoder.failure = failure;
    return 0;
}

// Stores count bytes, and at least two pieces, from a source at least PD_PIECE behind the destination or
// at least count ahead of it: each piece is read whole before it is stored, and every byte it reads below
// the destination's end is final. Most tokens fit the first two pieces, stored without a loop.
static inline void CopyPiece(unsigned char* to, const unsigned char* from)
{
    unsigned char piece[PD_PIECE];
    memcpy(piece, from, PD_PIECE);
    memcpy(to, piece, PD_PIECE);
}

static inline void CopyWide(unsigned char* to, const unsigned char* from, uint32_t count)
{
    CopyPiece(to, from);
    CopyPiece(to + PD_PIECE, from + PD_PIECE);
    for (uint32_t i = 2 * PD_PIECE; i < count; i += PD_PIECE)
        CopyPiece(to + i, from + i);
}

// Stores count copies of fill, and at least two pieces.
static inline void FillWide(unsigned char* to, unsigned char fill, uint32_t count)
{
    unsigned char piece[PD_PIECE];
    memset(piece, fill, PD_PIECE);
    memcpy(to, piece, PD_PIECE);
    memcpy(to + PD_PIECE, piece, PD_PIECE);
    for (uint32_t i = 2 * PD_PIECE; i < count; i += PD_PIECE)
        memcpy(to + i, piece, PD_PIECE);
}

// A back-reference that starts distance bytes back and is longer than that, of one of two kinds:
// - its source runs into the destination (distance up to the ring position): it repeats the distance
//   bytes before the destination;
// - its source lies ahead in the ring and runs on through the mirror past the position: the mirror is
//   refreshed only after the token, so from there on it reads the bytes of a lap ago.
static void CopyShortDistance(unsigned char* to, uint32_t distance, uint32_t position, uint32_t count)
{
    if (distance > position) {
        CopyWide(to, to - distance, distance);
        CopyWide(to + distance, to - PAYLOAD_RING_SIZE, count - distance);
        return;
    }
    // A whole number of repeats at least a piece long: past them the source is a piece behind.
    uint32_t period = distance;
    while (period < PD_PIECE)
        period += distance;
    uint32_t head = count < period ? count : period;
    const unsigned char* from = to - distance;
    for (uint32_t i = 0; i < head; i++)
        to[i] = from[i];
    if (count > period)
        CopyWide(to + period, to, count - period);
}

// The ring byte at offset is the one distance bytes back: 1 to a whole lap, which is where an offset equal
// to the position points.
static inline void CopyBackReference(unsigned char* to, uint32_t offset, uint32_t count)
{
    uint32_t at = (uint32_t)(to - payloadDecoder.window);
    uint32_t distance = ((at - offset - 1) & PD_RING_MASK) + 1;
    // Rules of the window: the source lies in it (a whole lap precedes every write point), and the token
    // ends inside it, its wide stores inside the slack behind it.
    assert(at >= PAYLOAD_RING_SIZE && distance >= 1 && distance <= PAYLOAD_RING_SIZE);
    assert(at + count <= PD_WINDOW_SIZE);
    if (distance >= count || (distance >= PD_PIECE && distance <= (at & PD_RING_MASK)))
        CopyWide(to, to - distance, count);
    else
        CopyShortDistance(to, distance, at & PD_RING_MASK, count);
}

// Hands the decoded bytes from *block to out on, at most *unsent of them, and moves the last lap with its
// positions to the window's start; returns the write point after the move.
static unsigned char* HandOn(unsigned char* out, unsigned char** block, uint32_t* unsent, PayloadWriteFn write,
                             void* sink)
{
    unsigned char* window = payloadDecoder.window;
    uint32_t decoded = (uint32_t)(out - *block);
    uint32_t taken = decoded < *unsent ? decoded : *unsent;
    if (taken != 0 && !write(sink, *block, taken))
        return NULL;
    *unsent -= taken;
    uint32_t at = (uint32_t)(out - window);
    uint32_t shift = (at - PAYLOAD_RING_SIZE) & ~(uint32_t)PD_RING_MASK;
    memmove(window, window + shift, at - shift);
    *block = out - shift;
    assert(*block - window >= PAYLOAD_RING_SIZE && *block - window < 2 * PAYLOAD_RING_SIZE);
    return *block;
}

int DecodePayload(const unsigned char* payload, uint32_t length, PayloadWriteFn write, void* sink)
{
    PayloadDecoder* d = &payloadDecoder;
    d->failure = PD_FAIL_NONE;
    if (length < PAYLOAD_HEADER_SIZE)
        return Fail(PD_FAIL_SHORT_HEADER);

    const unsigned char* size = payload + PAYLOAD_SIZE_OFFSET;
    uint32_t unsent = (uint32_t)size[0] | (uint32_t)size[1] << 8 | (uint32_t)size[2] << 16 | (uint32_t)size[3] << 24;
    const unsigned char* in = payload + PAYLOAD_HEADER_SIZE;
    const unsigned char* end = payload + length;
    unsigned char* window = d->window;
    memset(window, 0, PAYLOAD_RING_SIZE);
    unsigned char* out = window + PAYLOAD_RING_SIZE;
    unsigned char* block = out;   // the decoded bytes from here to out are not yet handed on

    for (;;) {
        if ((uint32_t)(out - block) >= unsent)
            break;
        if (out - window >= PD_FAST_END) {
            if ((out = HandOn(out, &block, &unsent, write, sink)) == NULL)
                return Fail(PD_FAIL_WRITE);
            continue;
        }

        // Fast run: far enough from the window's end, the decoded size and the payload's end that no
        // token but a long fill can reach any of them, so only that one is checked.
        uint32_t toFastEnd = (uint32_t)(PD_FAST_END - (block - window));
        unsigned char* stop = block + (unsent < toFastEnd ? unsent : toFastEnd);
        if (end - in >= PD_FAST_INPUT) {
            const unsigned char* inStop = end - PD_FAST_INPUT;
            while (out < stop && in <= inStop) {
                // The fast run's rules: the token starts below PD_FAST_END, so that it ends inside the
                // window, and PD_FAST_INPUT bytes are left, so that its operands and literal pieces lie
                // in the payload.
                assert(out - window < PD_FAST_END);
                assert(end - in >= (ptrdiff_t)PD_FAST_INPUT);
                uint32_t control = in[0];
                uint32_t field = control & PAYLOAD_FIELD_MAX;
                if (control < PAYLOAD_TOKEN_SHORT_FILL << 6) {
                    uint32_t count = in[2];
                    CopyBackReference(out, field << 8 | in[1], count);
                    in += 3;
                    out += count;
                } else if (control >= PAYLOAD_TOKEN_LITERALS << 6) {
                    CopyWide(out, in + 1, field);
                    in += 1 + field;
                    out += field;
                } else if (control < PAYLOAD_TOKEN_LONG_FILL << 6) {
                    FillWide(out, in[1], field);
                    in += 2;
                    out += field;
                } else {
                    uint32_t count = field << 8 | in[1];
                    if ((uint32_t)(window + PD_WINDOW_SIZE - out) < count)
                        break;
                    memset(out, in[2], count);
                    in += 3;
                    out += count;
                }
            }
            if (out >= stop)
                continue;
        }

        // One token with every operand checked against the bytes left in the payload.
        uint32_t left = (uint32_t)(end - in);
        if (left < 1)   // truncated: control byte
            return Fail(PD_FAIL_TRUNCATED);
        uint32_t control = *in++;
        left--;
        uint32_t field = control & PAYLOAD_FIELD_MAX;
        uint32_t count;
        switch (control >> 6) {
        case PAYLOAD_TOKEN_LITERALS:
            count = field;
            if (left < count)   // truncated: literal bytes
                return Fail(PD_FAIL_TRUNCATED);
            memcpy(out, in, count);
            in += count;
            break;
        case PAYLOAD_TOKEN_SHORT_FILL:
            if (left < 1)   // truncated: fill byte
                return Fail(PD_FAIL_TRUNCATED);
            count = field;
            FillWide(out, in[0], count);
            in += 1;
            break;
        case PAYLOAD_TOKEN_LONG_FILL:
            if (left < 2)   // truncated: length low byte, fill byte
                return Fail(PD_FAIL_TRUNCATED);
            count = field << 8 | in[0];
            if ((uint32_t)(window + PD_WINDOW_SIZE - out) < count
                && (out = HandOn(out, &block, &unsent, write, sink)) == NULL)
                return Fail(PD_FAIL_WRITE);
            memset(out, in[1], count);
            in += 2;
            break;
        default:            // PAYLOAD_TOKEN_COPY
            if (left < 2)   // truncated: offset low byte, length byte
                return Fail(PD_FAIL_TRUNCATED);
            count = in[1];
            CopyBackReference(out, field << 8 | in[0], count);
            in += 2;
            break;
        }
        out += count;
    }
    // The rest of a cut last token is never handed on.
    if (unsent != 0 && !write(sink, block, unsent))
        return Fail(PD_FAIL_WRITE);
    return 1;
}

int PayloadFailure(void)
{
    return payloadDecoder.failure;
}

const char* PayloadFailureText(int failure)
{
    switch (failure) {
    case PD_FAIL_NONE:
        return "no failure";
    case PD_FAIL_SHORT_HEADER:
        return "payload shorter than its 32-byte header";
    case PD_FAIL_TRUNCATED:
        return "token stream ends before the decoded size is reached";
    case PD_FAIL_WRITE:
        return "writing the decoded bytes failed";
    }
    return "unknown failure";
}

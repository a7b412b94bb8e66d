// Decodes the token stream of a compressed payload through the ring, handing the output on in large blocks.
#include "payload_decoder.h"
#include "payload_format.h"

#include <string.h>

// The one decoder state of the process. Decoded bytes wait in the buffer, ending at position, and go to
// the sink in one block when a token reaches the ring's end or the decoded size is complete: until then
// no later token can overwrite them.
struct PayloadDecoder {
    unsigned char buffer[PAYLOAD_BUFFER_SIZE];
    uint32_t position;     // where the next token is written; the pending bytes end here
    uint32_t pendingCount; // decoded bytes before position not yet handed to the sink
    int failure;
};

static PayloadDecoder payloadDecoder;

static int Fail(int failure)
{
    payloadDecoder.failure = failure;
    return 0;
}

// Byte i of the destination takes buffer byte offset + i, each stored before the next is read. Only a
// source that runs into the destination behaves differently from a plain copy: it repeats the
// position - offset bytes before the destination.
static inline void CopyBackReference(unsigned char* buffer, uint32_t position, uint32_t offset, uint32_t count)
{
    unsigned char* to = buffer + position;
    const unsigned char* from = buffer + offset;
    if (offset + count <= position || position + count <= offset) {
        memcpy(to, from, count);
        return;
    }
    if (offset == position)
        return;
    if (offset > position) {
        // The source lies ahead: every byte is read before the destination reaches it.
        memmove(to, from, count);
        return;
    }
    uint32_t distance = position - offset;
    if (distance == 1) {
        memset(to, from[0], count);
        return;
    }
    uint32_t i = 0;
    if (distance >= 8) {
        // Eight bytes at a time only read bytes already final.
        for (; i + 8 <= count; i += 8)
            memcpy(to + i, from + i, 8);
    }
    for (; i < count; i++)
        to[i] = from[i];
}

// Tokens are moved as 16-byte pieces, the last one overlapping the one before it, or below 16 bytes as
// two overlapping words or three single bytes: exact writes, since the ring bytes just past a token still
// hold older output that later back-references may name.
#define PD_PIECE 16

// The fast run's bounds: a copy or literal run that starts below PD_FAST_END ends inside the ring, and
// PD_FAST_INPUT covers the longest token.
#define PD_FAST_END (PAYLOAD_RING_SIZE - PAYLOAD_COPY_MAX)
#define PD_FAST_INPUT (1 + PAYLOAD_FIELD_MAX)

// CopyPieces reads all of a piece or word pair before storing it, which matches the byte-by-byte copy
// for a source that does not overlap the destination, that is at least a piece away from it, or, below a
// piece, that lies ahead of it.
static inline int PiecesAllowed(uint32_t position, uint32_t offset, uint32_t count)
{
    if (offset >= position)
        return count < PD_PIECE || offset - position >= PD_PIECE;
    return position - offset >= PD_PIECE || position - offset >= count;
}

static inline void CopyPieces(unsigned char* to, const unsigned char* from, uint32_t count)
{
    if (count >= PD_PIECE) {
        unsigned char piece[PD_PIECE];
        for (uint32_t i = 0; i + PD_PIECE < count; i += PD_PIECE) {
            memcpy(piece, from + i, PD_PIECE);
            memcpy(to + i, piece, PD_PIECE);
        }
        memcpy(piece, from + count - PD_PIECE, PD_PIECE);
        memcpy(to + count - PD_PIECE, piece, PD_PIECE);
    } else if (count >= 8) {
        uint64_t a, b;
        memcpy(&a, from, 8);
        memcpy(&b, from + count - 8, 8);
        memcpy(to, &a, 8);
        memcpy(to + count - 8, &b, 8);
    } else if (count >= 4) {
        uint32_t a, b;
        memcpy(&a, from, 4);
        memcpy(&b, from + count - 4, 4);
        memcpy(to, &a, 4);
        memcpy(to + count - 4, &b, 4);
    } else if (count != 0) {
        unsigned char first = from[0], middle = from[count >> 1], last = from[count - 1];
        to[0] = first;
        to[count >> 1] = middle;
        to[count - 1] = last;
    }
}

static inline void FillPieces(unsigned char* to, unsigned char fill, uint32_t count)
{
    if (count >= PD_PIECE) {
        for (uint32_t i = 0; i + PD_PIECE < count; i += PD_PIECE)
            memset(to + i, fill, PD_PIECE);
        memset(to + count - PD_PIECE, fill, PD_PIECE);
    } else if (count >= 8) {
        memset(to, fill, 8);
        memset(to + count - 8, fill, 8);
    } else if (count >= 4) {
        memset(to, fill, 4);
        memset(to + count - 4, fill, 4);
    } else if (count != 0) {
        to[0] = fill;
        to[count >> 1] = fill;
        to[count - 1] = fill;
    }
}

// A long fill that would run past the buffer goes on at the ring's start: the sink gets the same bytes
// and the ring ends up as if the fill had been written byte by byte modulo the ring size.
static int FillAroundRing(unsigned char fill, uint32_t count, uint32_t taken, PayloadWriteFn write, void* sink)
{
    PayloadDecoder* d = &payloadDecoder;
    uint32_t position = d->position;
    uint32_t upToEnd = PAYLOAD_BUFFER_SIZE - position;
    uint32_t first = taken < upToEnd ? taken : upToEnd;
    memset(d->buffer + position, fill, upToEnd);
    if (!write(sink, d->buffer + position - d->pendingCount, d->pendingCount + first))
        return Fail(PD_FAIL_WRITE);
    uint32_t wrapped = position + count - PAYLOAD_RING_SIZE;
    memset(d->buffer, fill, wrapped);
    if (taken > first && !write(sink, d->buffer, taken - first))
        return Fail(PD_FAIL_WRITE);
    d->position = wrapped;
    d->pendingCount = 0;
    return 1;
}

int DecodePayload(const unsigned char* payload, uint32_t length, PayloadWriteFn write, void* sink)
{
    PayloadDecoder* d = &payloadDecoder;
    memset(d->buffer, 0, sizeof d->buffer);
    d->position = 0;
    d->pendingCount = 0;
    d->failure = PD_FAIL_NONE;
    if (length < PAYLOAD_HEADER_SIZE)
        return Fail(PD_FAIL_SHORT_HEADER);

    const unsigned char* size = payload + PAYLOAD_SIZE_OFFSET;
    uint32_t remaining = (uint32_t)size[0] | (uint32_t)size[1] << 8 | (uint32_t)size[2] << 16 | (uint32_t)size[3] << 24;
    const unsigned char* in = payload + PAYLOAD_HEADER_SIZE;
    uint32_t left = length - PAYLOAD_HEADER_SIZE; // token stream bytes not yet read
    unsigned char* buffer = d->buffer;
    uint32_t position = 0;
    uint32_t pending = 0;

    while (remaining > 0) {
        // Fast run: far enough from the ring's end, the payload's end and the decoded size that no token
        // but a long fill can reach any of them, so only that one is checked.
        while (position < PD_FAST_END && left >= PD_FAST_INPUT && remaining > PAYLOAD_COPY_MAX) {
            uint32_t control = in[0];
            uint32_t field = control & PAYLOAD_FIELD_MAX;
            uint32_t count;
            switch (control >> 6) {
            case PAYLOAD_TOKEN_LITERALS:
                count = field;
                CopyPieces(buffer + position, in + 1, count);
                in += 1 + count;
                left -= 1 + count;
                break;
            case PAYLOAD_TOKEN_SHORT_FILL:
                count = field;
                FillPieces(buffer + position, in[1], count);
                in += 2;
                left -= 2;
                break;
            case PAYLOAD_TOKEN_LONG_FILL:
                count = field << 8 | in[1];
                if (count >= remaining || position + count >= PD_FAST_END)
                    goto slowToken;
                memset(buffer + position, in[2], count);
                in += 3;
                left -= 3;
                break;
            default: { // PAYLOAD_TOKEN_COPY
                uint32_t offset = field << 8 | in[1];
                count = in[2];
                if (PiecesAllowed(position, offset, count))
                    CopyPieces(buffer + position, buffer + offset, count);
                else
                    CopyBackReference(buffer, position, offset, count);
                in += 3;
                left -= 3;
                break;
            }
            }
            if (position < PAYLOAD_MIRROR_SIZE) {
                uint32_t end = position + count;
                memcpy(buffer + PAYLOAD_RING_SIZE + position, buffer + position,
                       (end < PAYLOAD_MIRROR_SIZE ? end : PAYLOAD_MIRROR_SIZE) - position);
            }
            position += count;
            pending += count;
            remaining -= count;
        }
    slowToken:
        if (remaining == 0)
            break;
        if (left < 1) // truncated: control byte
            return Fail(PD_FAIL_TRUNCATED);
        uint32_t control = *in++;
        left--;
        uint32_t field = control & PAYLOAD_FIELD_MAX;
        uint32_t count;
        switch (control >> 6) {
        case PAYLOAD_TOKEN_LITERALS:
            count = field;
            if (left < count) // truncated: literal bytes
                return Fail(PD_FAIL_TRUNCATED);
            CopyPieces(buffer + position, in, count);
            in += count;
            left -= count;
            break;
        case PAYLOAD_TOKEN_SHORT_FILL:
            if (left < 1) // truncated: fill byte
                return Fail(PD_FAIL_TRUNCATED);
            count = field;
            FillPieces(buffer + position, in[0], count);
            in += 1;
            left -= 1;
            break;
        case PAYLOAD_TOKEN_LONG_FILL:
            if (left < 2) // truncated: length low byte, fill byte
                return Fail(PD_FAIL_TRUNCATED);
            count = field << 8 | in[0];
            if (count > PAYLOAD_BUFFER_SIZE - position) {
                uint32_t taken = count < remaining ? count : remaining;
                d->position = position;
                d->pendingCount = pending;
                if (!FillAroundRing(in[1], count, taken, write, sink))
                    return 0;
                in += 2;
                left -= 2;
                remaining -= taken;
                position = d->position;
                pending = 0;
                continue;
            }
            memset(buffer + position, in[1], count);
            in += 2;
            left -= 2;
            break;
        default: { // PAYLOAD_TOKEN_COPY
            if (left < 2) // truncated: offset low byte, length byte
                return Fail(PD_FAIL_TRUNCATED);
            count = in[1];
            uint32_t offset = field << 8 | in[0];
            if (PiecesAllowed(position, offset, count))
                CopyPieces(buffer + position, buffer + offset, count);
            else
                CopyBackReference(buffer, position, offset, count);
            in += 2;
            left -= 2;
            break;
        }
        }
        if (count == 0)
            continue;

        uint32_t end = position + count;
        if (count >= remaining || end >= PAYLOAD_RING_SIZE) {
            uint32_t taken = count < remaining ? count : remaining;
            if (!write(sink, buffer + position - pending, pending + taken))
                return Fail(PD_FAIL_WRITE);
            pending = 0;
            remaining -= taken;
            if (remaining == 0)
                break; // the rest of a cut last token is never written
        } else {
            pending += count;
            remaining -= count;
        }
        if (position < PAYLOAD_MIRROR_SIZE)
            memcpy(buffer + PAYLOAD_RING_SIZE + position, buffer + position,
                   (end < PAYLOAD_MIRROR_SIZE ? end : PAYLOAD_MIRROR_SIZE) - position);
        if (end > PAYLOAD_RING_SIZE)
            memcpy(buffer, buffer + PAYLOAD_RING_SIZE, end - PAYLOAD_RING_SIZE);
        position = end & (PAYLOAD_RING_SIZE - 1);
    }
    d->position = position;
    d->pendingCount = pending;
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

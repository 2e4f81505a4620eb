#pragma once

namespace corvane
{
/** A processor that says whether it took a state chunk. The framework's setStateInformation cannot,
    and a host restoring a session must hear of a chunk that was refused and changed nothing. */
class StateChunkReader
{
public:
    virtual ~StateChunkReader() = default;

    /** Applies the chunk, or refuses it and changes nothing; tells which. */
    virtual bool readStateChunk (const void* data, int sizeInBytes) = 0;
};
} // namespace corvane

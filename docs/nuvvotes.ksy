meta:
  id: nuvvotes
  title: The vote file of a bulletin-board system, NUVVOTES.DAT
  file-extension: dat
  license: MIT
  endian: le
doc: |
  The vote file as votelist reads it: a plain sequence of 480-byte records,
  with no header or trailer. Each text is a counted string, a length byte and
  then the text, in raw bytes of code page 437. The length byte is trusted: a
  text longer than its room runs on into the fields that follow, and those
  bytes belong to the text, but no text reaches past the end of its record.
  The two counts are signed 16-bit numbers, little-endian.
doc-ref: votelist(1), FILES
seq:
  - id: records
    type: vote_record
    size: 480
    repeat: expr
    repeat-expr: num_records
    doc: The whole records, in the order votelist lists them.
  - id: partial_record
    size-eos: true
    doc: |
      The bytes after the last whole record, fewer than 480, when the file's
      size is no multiple of 480: no record, and votelist lists none of it.
instances:
  num_records:
    value: _io.size / 480
    doc: The number of records, the file's size divided by 480 and rounded down.
types:
  vote_record:
    doc: |
      One candidate. Every field stands at its own offset, wherever the
      length bytes before it say the texts end.
    instances:
      name:
        pos: 0
        type: counted_string
        doc: The candidate's name, with room for 60 bytes (offsets 1 to 60).
      age:
        pos: 61
        type: counted_string
        doc: The age, with room for 3 bytes (offsets 62 to 64).
      group_affiliation:
        pos: 65
        type: counted_string
        doc: The group affiliation, with room for 40 bytes (offsets 66 to 105).
      years_bbsing:
        pos: 106
        type: counted_string
        doc: |
          The years of BBS use. It has no room of its own: its length byte may
          say anything up to 255, and the rest of its 289 bytes (up to offset
          394) is the board's own.
      general_comment:
        pos: 395
        type: counted_string
        doc: |
          The general comment, with room for 80 bytes (offsets 396 to 475). A
          longer length byte takes in the counts' bytes after it, and is cut at
          the record's end: the comment has at most 84 bytes.
      yes_votes:
        pos: 476
        type: s2
        doc: The yes votes, signed.
      no_votes:
        pos: 478
        type: s2
        doc: The no votes, signed.
  counted_string:
    doc: |
      A length byte, then the text: as many bytes as the length byte says, or
      as the record still holds after it, whichever is fewer.
    seq:
      - id: length
        type: u1
        doc: The number of bytes the text claims.
      - id: text
        size: 'length < _io.size - _io.pos ? length : _io.size - _io.pos'
        doc: The text itself, raw bytes of code page 437.

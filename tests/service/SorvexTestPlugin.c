/* A stand-in enciphering plugin for tests: XORs bytes 1-8 with 0x5A. */
void EncodeSecrecy_V11(unsigned char* buffer) {
    for (int i = 1; i <= 8; ++i) {
        buffer[i] ^= 0x5A;
    }
}

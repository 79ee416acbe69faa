#pragma once
// The stand-in's permanent deletion of nodes from a spectrum's edit copy (node.deleteNodeForever).
namespace vorlen::standin {

class Server;

void registerRecycleEndpoints(Server& server);

}  // namespace vorlen::standin
